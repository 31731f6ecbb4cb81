#pragma once
// Inputs that hit a fault already kept in found/ (and replayed by the DISABLED_ tests of
// FoundTest.cpp). The ctest driver leaves them out, and so do the libFuzzer binaries when
// HS_FUZZ_SKIP_KNOWN=1, so the rest of the input space keeps being searched until the fault
// is fixed. Remove an entry together with its fix.
#include <string>

namespace fuzz {

// What the input hits ("number overflow", ...), or null. `target` is the target's name
// without "Fuzz" ("Json", "DateTime", ...).
const char* KnownFault(const std::string& target, const std::string& input);

}  // namespace fuzz
