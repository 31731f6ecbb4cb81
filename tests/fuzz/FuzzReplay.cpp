// Target for the replay reader: a refusal says why in one line; an accepted replay encodes
// back to the very bytes it was read from, with every input finite and every button known.
#include <cmath>
#include <string>

#include "FuzzTargets.h"
#include "game/autoplay/ReplayFile.h"

namespace fuzz {

void FuzzReplay(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto replay = autoplay::DecodeReplay(bytes, "", &error);
  if (!replay) {
    FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos, "a refusal without a one-line reason: " + Printable(error));
    return;
  }
  FUZZ_CHECK(error.empty(), "an accepted replay with an error: " + Printable(error));
  FUZZ_CHECK(autoplay::EncodeReplay(*replay) == bytes, "an accepted replay does not encode back to its bytes");
  for (const auto& f : replay->frames) {
    FUZZ_CHECK(std::isfinite(f.input.padX) && std::isfinite(f.input.padY) && std::isfinite(f.input.dragX) &&
                   std::isfinite(f.input.dragY),
               "an accepted input that is not finite");
    FUZZ_CHECK((f.input.buttons & ~autoplay::AllButtons) == 0, "an accepted unknown button");
  }
  // Checked against a version, the same bytes are refused exactly when the versions differ.
  const bool same = autoplay::DecodeReplay(bytes, "fuzz-version", &error).has_value();
  FUZZ_CHECK(same == (replay->gameVersion == "fuzz-version"), "the version check does not compare the versions");
}

}  // namespace fuzz
