#include "KnownFaults.h"

namespace fuzz {

// Every fault kept in found/ has been fixed and its FoundFault test runs. Add an entry here
// (matching the inputs that hit a newly found, still open fault) together with its reproducer.
const char* KnownFault(const std::string& /*target*/, const std::string& /*input*/) { return nullptr; }

}  // namespace fuzz
