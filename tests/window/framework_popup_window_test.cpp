// The sample popup in a real window: it slides in (a picture mid-slide and one fully open),
// and its close button, tapped through the UI driver, slides it out and hides it. Without
// a display the test runs itself again under a virtual one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PngPicture.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiModule.h"
#include "game/api/SoundManager.h"
#include "game/ui/framework/BasePopupMenu.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UiFrameworkModule.h"

namespace {

namespace fs = std::filesystem;

using eng::test::HasDisplay;

struct Picture : eng::test::PngPicture {
  // Whether the point shows the panel's warm cream face.
  bool IsPanel(int x, int yFromBottom) const {
    const unsigned char* p = At(x, yFromBottom);
    return p[0] > 225 && p[1] > 215 && p[2] > 195 && p[0] >= p[2];
  }
  int DistinctColours() const {
    std::vector<unsigned> seen;
    for (size_t i = 0; i < px.size() && seen.size() < 64; i += 4 * 97) {
      unsigned c = (px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return static_cast<int>(seen.size());
  }
};

TEST(FrameworkWindow, SamplePopupSlidesInAndClosesWithItsCloseButton) {
  if (!HasDisplay()) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no display and no xvfb-run";
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + self + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return;
  }
  const fs::path out = fs::path(HS_FRAMEWORK_WINDOW_OUT);
  fs::create_directories(out);
  const fs::path mid = out / "framework_popup_mid_slide.png", open = out / "framework_popup_open.png",
                 closed = out / "framework_popup_closed.png";
  for (const fs::path& p : {mid, open, closed}) fs::remove(p);

  eng::PlatformOptions po;
  po.width = 1280;
  po.height = 720;
  po.vsync = false;
  std::string err;
  auto platform = eng::CreateSdlPlatform(po, &err);
  ASSERT_NE(platform, nullptr) << err;

  eng::WorldConfig cfg;
  cfg.dataDir = fs::temp_directory_path() / ("hs_framework_window_" + std::to_string(::getpid()));
  cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
  cfg.sqlitePrefs = false;
  {
    eng::World world(cfg, *platform);
    world.log().SetEcho(false);
    eng::ModuleOptions modules;
    modules.nullAudioOutput = true;
    eng::AddModules(world, modules);

    ASSERT_NE(world.Instantiate("Prefabs/Managers/SoundManager"), nullptr);
    ASSERT_NE(world.Instantiate("Prefabs/Managers/CanvasManager"), nullptr);
    auto* manager = API::UI::CanvasManager::Ins;
    ASSERT_NE(manager, nullptr);
    auto frame = [&] {
      platform->PollEvents(world);
      world.Step(1.0 / 60.0);
      platform->Present(world);
    };
    frame();

    auto* popup = dynamic_cast<API::UI::BasePopupMenu*>(
        manager->OpenUI("SamplePopup", {std::string("FRAMEWORK"), std::string("A popup made of the shared styles.")}));
    ASSERT_NE(popup, nullptr) << ::testing::PrintToString(world.log().Lines());
    auto* content = dynamic_cast<eng::RectTransform*>(popup->transform()->Find("Content"));
    ASSERT_NE(content, nullptr);

    // Mid-slide: a quarter of the way in time, the panel is still well above its place.
    for (int i = 0; i < 8; ++i) frame();
    const float midOffset = content->offsetMin().y;
    ASSERT_TRUE(popup->isAnimRuning);
    ASSERT_GT(midOffset, 60.0f);
    ASSERT_TRUE(platform->SaveScreenshot(mid.string(), &err)) << err;
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_FALSE(popup->isAnimRuning);
    ASSERT_FLOAT_EQ(content->offsetMin().y, 0.0f);
    ASSERT_TRUE(platform->SaveScreenshot(open.string(), &err)) << err;

    // Close it as a player would.
    eng::UiDriver driver(world);
    driver.AddStep("tap CanvasManager/UI/Popup/SamplePopup/Content/Window/CloseSlot/CloseButton");
    driver.AddStep("wait 0.8");
    driver.AddStep("assert-hidden CanvasManager/UI/Popup/SamplePopup/Content/Window");
    EXPECT_TRUE(driver.Run(frame, 10)) << driver.failure();
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    frame();
    ASSERT_TRUE(platform->SaveScreenshot(closed.string(), &err)) << err;

    // The click was played on the way out.
    bool clicked = false;
    for (auto& s : API::Sound::SoundManager::Ins->sourcePool) clicked |= s && s->clip() == API::Sound::SoundManager::Ins->sfxClips[0];
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(world.log().Contains("error:")) << ::testing::PrintToString(world.log().Lines());

    // The pictures: the window's face fills its place when open; mid-slide the same spot
    // near its bottom edge is still the dimmed screen, and the face shows higher up.
    Picture pm, po2, pc;
    ASSERT_TRUE(pm.Load(mid));
    ASSERT_TRUE(po2.Load(open));
    ASSERT_TRUE(pc.Load(closed));
    ASSERT_EQ(po2.w, 1280);
    ASSERT_EQ(po2.h, 720);
    // Window: 760 × 460 centred, so it spans y 130..590 when open; x 290 is inside its face.
    const int x = 300, nearBottom = 140;
    EXPECT_TRUE(po2.IsPanel(x, nearBottom)) << "open: no panel near the window's bottom edge";
    EXPECT_TRUE(po2.IsPanel(x, 360));
    EXPECT_FALSE(pm.IsPanel(x, nearBottom)) << "mid-slide: the window should not have reached its place yet";
    EXPECT_TRUE(pm.IsPanel(x, nearBottom + static_cast<int>(midOffset) + 10)) << "mid-slide offset " << midOffset;
    EXPECT_FALSE(pc.IsPanel(x, 360)) << "closed: the panel is still showing";
    EXPECT_GT(po2.DistinctColours(), 8);
    EXPECT_GT(pm.DistinctColours(), 8);
    std::cout << "[ window ] screenshots in " << out << "\n";
  }
  std::error_code ec;
  fs::remove_all(cfg.dataDir, ec);
}

}  // namespace
