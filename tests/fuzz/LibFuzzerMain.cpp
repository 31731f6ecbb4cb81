// The libFuzzer entry point of one target (HS_FUZZ_ENTRY names it, HS_FUZZ_NAME is its short
// name); see README.md. With HS_FUZZ_SKIP_KNOWN=1 in the environment, inputs that hit a
// fault already kept in found/ are passed over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzTargets.h"
#include "KnownFaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool skipKnown = [] {
    const char* v = std::getenv("HS_FUZZ_SKIP_KNOWN");
    return v && std::string(v) == "1";
  }();
  if (skipKnown && fuzz::KnownFault(HS_FUZZ_NAME, std::string(reinterpret_cast<const char*>(data), size)))
    return -1;  // not added to the corpus
  HS_FUZZ_ENTRY(data, size);
  return 0;
}
