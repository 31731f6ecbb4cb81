// Targets for what the desktop game reads back between runs: the remembered window placement
// (<data-dir>/window.json) and the player's key bindings as the profile stores them.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "FuzzTargets.h"
#include "app/WindowPlacementFile.h"
#include "game/api/DesktopSettingsTolvik.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

// One scratch folder for the whole run, in memory where there is one: the reader takes a
// path, so every input is written to the same file.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device rd;
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir_ = base / ("hs-fuzz-window-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

const fs::path& ScratchDir() {
  static ScratchFolder folder;
  return folder.dir();
}

bool SamePlacement(const eng::WindowPlacement& a, const eng::WindowPlacement& b) {
  return a.width == b.width && a.height == b.height && a.positioned == b.positioned && a.fullscreen == b.fullscreen &&
         (!a.positioned || (a.x == b.x && a.y == b.y));
}

}  // namespace

void FuzzWindowPlacement(const uint8_t* data, size_t size) {
  const fs::path file = ScratchDir() / "window.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  std::string error;
  auto p = app::ReadWindowPlacement(file, &error);
  if (!p) {
    FUZZ_CHECK(error.find(file.string()) != std::string::npos, "the refusal does not name the file: " + Printable(error));
    return;
  }
  FUZZ_CHECK(error.empty(), "an accepted placement with an error: " + Printable(error));
  FUZZ_CHECK(p->width >= app::kMinWindowSide && p->width <= app::kMaxWindowSide && p->height >= app::kMinWindowSide &&
                 p->height <= app::kMaxWindowSide,
             "an accepted size out of range: " + std::to_string(p->width) + "x" + std::to_string(p->height));
  if (p->positioned)
    FUZZ_CHECK(std::abs(p->x) <= app::kMaxWindowSide && std::abs(p->y) <= app::kMaxWindowSide,
               "an accepted position out of range: " + std::to_string(p->x) + "," + std::to_string(p->y));
  // What the game writes back at its next close reads as the same placement.
  const fs::path again = ScratchDir() / "window-again.json";
  FUZZ_CHECK(app::WriteWindowPlacement(again, *p, &error), "the placement cannot be written back: " + error);
  auto back = app::ReadWindowPlacement(again, &error);
  FUZZ_CHECK(back && SamePlacement(*back, *p), "the placement written back reads differently: " + Printable(error));
}

void FuzzKeyBindings(const uint8_t* data, size_t size) {
  using S = DesktopSettingsTolvik;
  using K = eng::KeyCode;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::array<S::Binding, S::kActionCount> b;
  // A refusal leaves what the caller had: a marker binding shows whether it was touched.
  for (auto& x : b) x.keys = {K::None, K::None};
  b[0].keys[0] = K::F12;
  const auto before = b;
  std::string why;
  if (!S::Decode(text, &b, &why)) {
    FUZZ_CHECK(!why.empty(), "refused without a reason: " + Printable(text));
    FUZZ_CHECK(b == before, "a refused text changed the bindings: " + Printable(text));
    return;
  }
  std::set<int> seen;
  for (const S::Binding& x : b) {
    for (K k : x.keys) FUZZ_CHECK(!S::IsGamepadKey(k), "a gamepad button in a key slot: " + Printable(text));
    FUZZ_CHECK(x.pad == K::None || S::IsGamepadKey(x.pad), "a key in the gamepad slot: " + Printable(text));
    for (K k : {x.keys[0], x.keys[1], x.pad})
      FUZZ_CHECK(k == K::None || seen.insert(static_cast<int>(k)).second,
                 S::KeyName(k) + " accepted for two actions: " + Printable(text));
  }
  // The stored form of what was read reads back as the same bindings.
  const std::string stored = S::Encode(b);
  std::array<S::Binding, S::kActionCount> back;
  FUZZ_CHECK(S::Decode(stored, &back, &why) && back == b, "the bindings do not survive a write: " + Printable(stored));
}

}  // namespace fuzz
