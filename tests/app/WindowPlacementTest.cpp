// The remembered window placement (window.json) and the keys that switch fullscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/WindowPlacementFile.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace fs = std::filesystem;

namespace {

fs::path Scratch(const char* name) {
  fs::path d = fs::temp_directory_path() / ("hs-placement-" + std::to_string(::getpid())) / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

TEST(WindowPlacementFile, RoundTripsAndRefusesWhatItCannotUse) {
  const fs::path dir = Scratch("file");
  const fs::path file = dir / "window.json";
  std::string error;
  EXPECT_FALSE(app::ReadWindowPlacement(file, &error));
  EXPECT_EQ(error, "") << "no file is no error";

  eng::WindowPlacement p;
  // Negative on purpose: a window may start left of the origin, and the sign has to survive the
  // round trip.
  p.x = -40;
  p.y = 30;
  p.positioned = true;
  p.width = 900;
  p.height = 1600;
  p.fullscreen = true;
  ASSERT_TRUE(app::WriteWindowPlacement(file, p, &error)) << error;
  auto back = app::ReadWindowPlacement(file, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->x, -40);
  EXPECT_EQ(back->y, 30);
  EXPECT_TRUE(back->positioned);
  EXPECT_EQ(back->width, 900);
  EXPECT_EQ(back->height, 1600);
  EXPECT_TRUE(back->fullscreen);

  // Width and height alone are enough, but x without y is refused, and so are sizes out of range.
  // Types are strict: "800" is no number and 1 is no boolean.
  struct Case {
    const char* text;
    const char* says;  // in the error; "" when the file is usable
  } cases[] = {
      {R"({"width": 800, "height": 600})", ""},
      {R"({"width": 800, "height": 600, "x": 5})", "/y"},
      {R"({"width": 100, "height": 600})", "/width"},
      {R"({"width": 800, "height": 99999})", "/height"},
      {R"({"width": "800", "height": 600})", "/width"},
      {R"({"width": 800, "height": 600, "x": 1, "y": 1e9})", "/y"},
      {R"({"width": 800, "height": 600, "fullscreen": 1})", "/fullscreen"},
      {R"([800, 600])", "an object"},
      {R"({"width": 800,)", "window.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    { std::ofstream(file, std::ios::trunc) << c.text; }
    error.clear();
    auto got = app::ReadWindowPlacement(file, &error);
    // For a usable file the fields left out must read as false; for the others the error has to
    // name both the offending field and the file.
    if (*c.says == '\0') {
      ASSERT_TRUE(got) << error;
      EXPECT_FALSE(got->positioned);
      EXPECT_FALSE(got->fullscreen);
    } else {
      EXPECT_FALSE(got);
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_NE(error.find("window.json"), std::string::npos) << error;
    }
  }
}

// A desktop platform stand-in that only records fullscreen switches.
class FullscreenPlatform : public eng::HeadlessPlatform {
 public:
  bool fullscreen() const override { return on; }
  void SetFullscreen(bool v) override {
    on = v;
    // Counts calls, not changes, so a key that fired twice would show up here even if the state
    // ended up right.
    ++switches;
  }
  bool on = false;
  int switches = 0;
};

TEST(FullscreenKeys, F11AndAltEnterSwitchButEnterAloneDoesNot) {
  FullscreenPlatform platform;
  eng::WorldConfig cfg;
  cfg.dataDir = Scratch("keys");
  cfg.sqlitePrefs = false;
  eng::World world(cfg, platform);
  world.log().SetEcho(false);
  eng::RegisterInputModule(world);
  auto* in = world.GetService<eng::Input>();
  // All keys go down before a single step, so Alt is already held when Return is handled. The
  // second step, after the release, lets the next press start with no key down.
  auto press = [&](std::initializer_list<eng::KeyCode> keys) {
    for (auto k : keys) in->PushKey(k, true);
    world.Step(1.0 / 60);
    for (auto k : keys) in->PushKey(k, false);
    world.Step(1.0 / 60);
  };
  press({eng::KeyCode::Return});
  EXPECT_EQ(platform.switches, 0);
  press({eng::KeyCode::F11});
  EXPECT_TRUE(platform.on);
  press({eng::KeyCode::LeftAlt, eng::KeyCode::Return});
  EXPECT_FALSE(platform.on);
  press({eng::KeyCode::RightAlt, eng::KeyCode::Return});
  EXPECT_TRUE(platform.on);
  // Three chords, three switches: neither the releases nor Return alone added one.
  EXPECT_EQ(platform.switches, 3);
}

}  // namespace
