// The popups that the script of tutorial_window cannot reach yet, in a real window over the
// Home screen: the settings popup in its match form (the match frozen under it), the
// not-enough popup's coin form, the no-reward and rate popups, and the tutorial's smash
// hint. Each is opened, let slide in on unscaled time, photographed and checked: the cream
// window face where the popup's window is, the dimmed Home around it. Without a display the
// test runs itself again under a virtual one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "PngPicture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/framework/BasePopupMenu.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/popups/TutorialUIControllerTolvik.h"

namespace {

namespace fs = std::filesystem;

struct Picture : eng::test::PngPicture {
  bool IsFace(eng::Vector2 p) const {
    const unsigned char* c = At(static_cast<int>(p.x), static_cast<int>(p.y));
    return c[0] > 225 && c[1] > 215 && c[2] > 195 && c[0] >= c[2];
  }
  float Light(eng::Vector2 p) const {
    const unsigned char* c = At(static_cast<int>(p.x), static_cast<int>(p.y));
    return (c[0] + c[1] + c[2]) / 3.0f;
  }
};

TEST(PopupsWindow, EachPopupSlidesInOverTheDimmedHome) {
  if (!eng::test::HasDisplay()) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no display and no xvfb-run";
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + self + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return;
  }
  const fs::path out = fs::path(HS_POPUPS_WINDOW_OUT);
  fs::create_directories(out);

  eng::PlatformOptions po;
  po.width = 1280;
  po.height = 720;
  po.vsync = false;
  std::string err;
  auto platform = eng::CreateSdlPlatform(po, &err);
  ASSERT_NE(platform, nullptr) << err;
  eng::WorldConfig cfg;
  cfg.dataDir = fs::temp_directory_path() / ("hs_popups_window_" + std::to_string(::getpid()));
  cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
  cfg.sqlitePrefs = false;
  {
    eng::World world(cfg, *platform);
    world.log().SetEcho(false);
    eng::ModuleOptions modules;
    modules.nullAudioOutput = true;
    eng::AddModules(world, modules);
    eng::GameObject* managers = world.CreateGameObject("Managers");
    managers->AddComponent<StaticDataManagerTolvik>();
    managers->AddComponent<DynamicDataManagerTolvik>();
    world.prefs().SetInt("Tutorial", 8);  // past the tutorial: Home opens nothing by itself
    ASSERT_NE(world.Instantiate("Prefabs/Managers/SoundManager"), nullptr);
    ASSERT_NE(world.Instantiate("Prefabs/Managers/CanvasManager"), nullptr);
    auto* cm = API::UI::CanvasManager::Ins;
    auto frame = [&] {
      platform->PollEvents(world);
      world.Step(1.0 / 60.0);
      platform->Present(world);
    };
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) frame();
    };
    ASSERT_NE(cm->OpenUI("Home"), nullptr);
    frames(30);
    const fs::path homeShot = out / "home_behind.png";
    ASSERT_TRUE(platform->SaveScreenshot(homeShot.string(), &err)) << err;
    Picture home;
    ASSERT_TRUE(home.Load(homeShot));
    const eng::Vector2 corner{30, 30};

    struct Shot {
      const char* screen;
      API::UI::UIParams params;
      const char* file;
      float timeScale;  // while it is open
    } shots[] = {
        {"SettingPopup", {1}, "settings_match.png", 0.0f},
        {"NotEnoughPopup", {0}, "not_enough_coins.png", 1.0f},
        {"NoRewardPopup", {}, "no_reward.png", 1.0f},
        {"RatePopup", {}, "rate.png", 1.0f},
    };
    for (const Shot& s : shots) {
      SCOPED_TRACE(s.screen);
      auto* popup = dynamic_cast<API::UI::BasePopupMenu*>(cm->OpenUI(s.screen, s.params));
      ASSERT_NE(popup, nullptr) << ::testing::PrintToString(world.log().Lines());
      frames(45);  // the 0.5 s slide, on unscaled time
      EXPECT_FALSE(popup->isAnimRuning);
      EXPECT_FLOAT_EQ(world.time().timeScale, s.timeScale);
      ASSERT_TRUE(platform->SaveScreenshot((out / s.file).string(), &err)) << err;
      Picture pic;
      ASSERT_TRUE(pic.Load(out / s.file));
      auto* window = dynamic_cast<eng::RectTransform*>(popup->transform()->Find("Content/Window"));
      ASSERT_NE(window, nullptr);
      const eng::Rect r = window->worldRect();
      EXPECT_TRUE(pic.IsFace({r.center().x - r.width * 0.4f, r.yMin() + 12})) << "no window face near its lower left";
      EXPECT_LT(pic.Light(corner), home.Light(corner) * 0.75f) << "Home is not dimmed round the popup";
      popup->Close();
      world.time().timeScale = 1;
      frames(2);
    }

    // The smash hint over Home, the hole where the HUD's attack button goes.
    cm->OpenUI("Tutorial", {2});
    frames(40);
    auto* overlay = dynamic_cast<TutorialUIControllerTolvik*>(cm->LoadedUI.at("Tutorial"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->ShownStep(), 2);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.0f);
    const fs::path smash = out / "tutorial_smash.png";
    ASSERT_TRUE(platform->SaveScreenshot(smash.string(), &err)) << err;
    Picture pic;
    ASSERT_TRUE(pic.Load(smash));
    auto* card = dynamic_cast<eng::RectTransform*>(overlay->tutorialGroup[2]->transform()->Find("Card"));
    const eng::Rect c = card->worldRect();
    EXPECT_TRUE(pic.IsFace({c.center().x, c.yMin() + 10})) << "no hint card";
    auto* hole = dynamic_cast<eng::RectTransform*>(overlay->tutorialGroup[2]->transform()->Find("Hole"));
    const eng::Vector2 inside = hole->worldRect().center(), outside{640, 300};
    EXPECT_GT(pic.Light(inside), pic.Light(outside) + 25) << "the hole is not lit against the dim";
    EXPECT_FALSE(world.log().Contains("error:")) << ::testing::PrintToString(world.log().Lines());
    std::cout << "[ window ] screenshots in " << out << "\n";
  }
  std::error_code ec;
  fs::remove_all(cfg.dataDir, ec);
}

}  // namespace
