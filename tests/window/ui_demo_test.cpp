// Window test: opens the real window (under Xvfb in CI), shows the demo menu, drives it with
// a script (tap, type, scroll), then checks the events the menu saw and the screenshot.
//   ui_demo_test SCRIPT OUT_DIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/ui/DemoMenuController.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiModule.h"

namespace fs = std::filesystem;

namespace {
// Number of failed checks so far. Check only adds to it and never stops the run, so one run
// reports every mismatch, and main turns the total into the exit code at the end.
int failures = 0;
void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ui_demo_test SCRIPT OUT_DIR\n");
    return 2;
  }
  fs::path out = argv[2];
  fs::create_directories(out);
  // SCRIPT is opened only after this change of directory, so a relative script path is looked up
  // from OUT_DIR. The later load of ui_demo.png by its bare name also relies on it.
  fs::current_path(out);  // the script's screenshot lands here
  eng::PlatformOptions popts;
  popts.width = 1280;
  popts.height = 720;
  popts.vsync = false;
  popts.mute = true;
  std::string error;
  auto platform = eng::CreateSdlPlatform(popts, &error);
  if (!platform) {
    std::fprintf(stderr, "ui_demo_test: no window: %s\n", error.c_str());
    return 1;
  }
  eng::WorldConfig cfg;
  cfg.dataDir = out / "data";
  cfg.contentRoots = eng::test::ContentRoots();
  cfg.sqlitePrefs = false;
  // The world is built on a reference to the platform, so it must stay declared after it: locals
  // are destroyed in reverse order and the world goes first.
  eng::World world(cfg, *platform);
  world.log().SetEcho(true);
  eng::AddModules(world);

  eng::GameObject* canvas = world.Instantiate("UI/Canvas");
  // A failed canvas also leaves menu null, so the one test below covers both loads.
  eng::GameObject* menu = canvas ? world.Instantiate("UI/DemoMenu", canvas->transform()) : nullptr;
  if (!menu) {
    std::fprintf(stderr, "ui_demo_test: the demo menu did not load (see the log)\n");
    return 1;
  }
  auto* controller = menu->GetComponent<eng::DemoMenuController>();

  eng::UiDriver driver(world);
  if (!driver.LoadFile(argv[1], &error)) {
    std::fprintf(stderr, "ui_demo_test: %s\n", error.c_str());
    return 1;
  }
  // One turn of the game: pending input is read first so that the step can react to it, then the
  // result is shown. The step is a fixed 1/60 s, however long the frame really took.
  auto frame = [&] {
    platform->PollEvents(world);
    world.Step(1.0 / 60.0);
    platform->Present(world);
  };
  frame();
  bool passed = driver.Run(frame, 60);
  // A failed script does not end the test; the counters below are still checked and show how far
  // the menu got.
  Check(passed, "the script ran to the end");
  if (!passed) std::printf("%s\n", driver.failure().c_str());

  Check(controller->playClicks == 1, "one click on PLAY (" + std::to_string(controller->playClicks) + ")");
  Check(controller->nameChanges == 6, "six changes while typing a six-letter name (" + std::to_string(controller->nameChanges) + ")");
  Check(controller->nameEndEdits == 1, "editing ended once (" + std::to_string(controller->nameEndEdits) + ")");
  Check(controller->scrollChanges > 0, "the map list scrolled");
  Check(controller->selectedMap == "Snow Lodge", "the tapped map was chosen (" + controller->selectedMap + ")");

  int w = 0, h = 0, n = 0;
  // The last argument forces four channels, so the pixel stride is 4 whatever the file holds; n
  // receives the file's own channel count.
  unsigned char* px = stbi_load("ui_demo.png", &w, &h, &n, 4);
  Check(px != nullptr, "the screenshot was written");
  if (px) {
    Check(w == 1280 && h == 720, "the screenshot is 1280x720");
    auto at = [&](int x, int yFromBottom) {
      const unsigned char* p = px + (static_cast<size_t>(h - 1 - yFromBottom) * w + x) * 4;
      return std::vector<int>{p[0], p[1], p[2]};
    };
    // Not blank: many distinct colours across the frame.
    std::vector<bool> seen(4096, false);
    int distinct = 0;
    for (int y = 0; y < h; y += 3)
      for (int x = 0; x < w; x += 3) {
        auto c = at(x, y);
        // Four high bits per channel make a 12-bit key, 0 to 4095, which fits seen exactly. Colour
        // (200, 100, 50) gives 12, 6, 3 and so 3171; near shades share a key.
        int k = (c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4);
        if (!seen[k]) {
          seen[k] = true;
          ++distinct;
        }
      }
    Check(distinct > 60, "the frame is not blank (" + std::to_string(distinct) + " colours)");
    // The blue backdrop at the bottom centre, between the cards.
    auto b = at(640, 40);
    // The lead over red matters as well as the level, since white or grey has high blue too.
    Check(b[2] > 120 && b[2] > b[0] + 40, "the backdrop is blue at the bottom");
    // The green PLAY button inside the left card: reference (1920x1080, scale 2/3) panel
    // centre (-420, -100) from the screen centre, button centre 525 units below its top.
    float s = 1280.0f / 1920.0f;
    // Adding 390 goes from the panel's centre up to its top, and the sample lies 200 units right
    // of that centre. With s = 2/3 the point is (493, 203), counted from the bottom.
    int bx = static_cast<int>(640 + (-420) * s + 200 * s);
    int by = static_cast<int>(360 + (-100 + 390 - 525) * s);
    auto g = at(bx, by);
    Check(g[1] > 150 && g[1] > g[0] + 50 && g[1] > g[2] + 40, "the PLAY button is green at (" + std::to_string(bx) + ", " +
                                                                    std::to_string(by) + "): " + std::to_string(g[0]) + "," +
                                                                    std::to_string(g[1]) + "," + std::to_string(g[2]));
    // White card behind the list.
    auto card = at(static_cast<int>(640 + 440 * s), static_cast<int>(360 + (-100 + 390 - 50) * s));
    Check(card[0] > 200 && card[1] > 200 && card[2] > 200, "the list card is white");
    // The at lambda reads through px, so no sample may be taken after this.
    stbi_image_free(px);
  }
  std::printf("%s\n", failures ? "ui_demo_test: FAILED" : "ui_demo_test: passed");
  return failures ? 1 : 0;
}
