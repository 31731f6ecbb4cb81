// The test ads in a real window, driven through the UI as a player would: a rewarded video
// watched to the end and one closed early, an interstitial, an app-open ad, the banner and
// the mediation test screen, each photographed. Without a display the test runs itself
// again under a virtual one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "PngPicture.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/api/AdManager.h"
#include "game/api/LogEventManager.h"
#include "sdk/ads/AdsSimulator.h"

namespace {

namespace fs = std::filesystem;
using API::Ads::AdManager;
using sdk::ads::AdFormat;

struct Picture : eng::test::PngPicture {
  // Whether the pixel (origin bottom left) is near the colour (0..255).
  bool Near(int x, int yFromBottom, int r, int g, int b, int tol = 24) const {
    const unsigned char* p = At(x, yFromBottom);
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
  }
};

TEST(AdsWindow, RewardedWatchedAndClosedEarlyThroughTheUi) {
  const char* d = std::getenv("DISPLAY");
  if (!d || !*d) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no display and no xvfb-run";
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + self + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return;
  }
  const fs::path out = fs::path(HS_ADS_WINDOW_OUT);
  fs::create_directories(out);

  eng::PlatformOptions po;
  po.vsync = false;
  std::string err;
  auto platform = eng::CreateSdlPlatform(po, &err);
  ASSERT_NE(platform, nullptr) << err;
  eng::WorldConfig cfg;
  cfg.dataDir = fs::temp_directory_path() / ("hs_ads_window_" + std::to_string(::getpid()));
  cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
  cfg.sqlitePrefs = false;
  {
    eng::World world(cfg, *platform);
    world.log().SetEcho(false);
    eng::RegisterInputModule(world);
    eng::RegisterRenderModule(world);
    eng::RegisterUiModule(world);
    sdk::ads::AdsSimulatorConfig ads;  // the person viewer: it waits for taps
    ads.initLatency = 0.2;
    ads.clickAwaySeconds = 0;
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
      ads.Of(f).fillRate = 1;
      ads.Of(f).minLatency = ads.Of(f).maxLatency = 0.3;
    }
    ads.rewarded.duration = 3;
    ads.interstitial.closeButtonDelay = 1;
    sdk::ads::RegisterAdsSdkModule(world, ads);
    API::LogEvent::RegisterLogEventManager(world);
    API::Ads::RegisterAdsModule(world);
    world.CreateGameObject("Analytics")->AddComponent<API::LogEvent::LogEventManager>();
    eng::GameObject* go = world.CreateGameObject("AdManager");
    go->SetActive(false);
    auto* m = go->AddComponent<AdManager>();
    m->androidIdSetting = {"local-test-sdk-key", "banner-unit", "inter-unit", "reward-unit", "appopen-unit"};
    m->androidSetting.IsShowBanner = m->androidSetting.IsBannerInStart = true;
    m->androidSetting.IsUseAppOpenAd = true;
    m->iosIdSetting = m->androidIdSetting;
    m->iosSetting = m->androidSetting;
    go->SetActive(true);

    auto frame = [&] {
      platform->PollEvents(world);
      world.Step(1.0 / 60.0);
      platform->Present(world);
    };
    auto* sim = world.GetService<sdk::ads::AdsSimulator>();
    // The stand-in runs on real time in a window. Each wait ends as soon as its condition
    // holds; the limit is stretched fourfold so that a busy machine (sanitizers, a software
    // renderer, other tests in parallel) does not fail it.
    auto until = [&](const std::function<bool()>& p, double seconds) {
      double end = world.time().realtimeSinceStartup + 4 * seconds;
      while (world.time().realtimeSinceStartup < end) {
        if (p()) return true;
        frame();
      }
      return p();
    };
    auto shot = [&](const char* name) {
      fs::path p = out / name;
      EXPECT_TRUE(platform->SaveScreenshot(p.string(), &err)) << err;
      Picture pic;
      EXPECT_TRUE(pic.Load(p));
      return pic;
    };
    auto run = [&](std::vector<std::string> steps) {
      eng::UiDriver d(world);
      for (auto& s : steps) d.AddStep(s);
      EXPECT_TRUE(d.Run(frame, 20)) << d.failure();
    };

    // The first-open app-open ad comes up by itself once it loads.
    ASSERT_TRUE(until([&] { return sim->IsShowing(); }, 5));
    until([] { return false; }, 0.2);
    Picture aoa = shot("ads_app_open.png");
    EXPECT_TRUE(aoa.Near(300, 420, 237, 122, 51)) << "the orange app-open card in the middle";
    run({"tap AdsOverlay/Fullscreen/CloseButton"});
    ASSERT_TRUE(until([&] { return !sim->IsShowing(); }, 2));

    // The banner strip at the bottom.
    ASSERT_TRUE(until([&] { return sim->IsBannerVisible(); }, 3));
    until([] { return false; }, 0.2);
    Picture banner = shot("ads_banner.png");
    EXPECT_TRUE(banner.Near(640, 20, 250, 214, 64)) << "the yellow banner creative at the bottom centre";
    EXPECT_TRUE(banner.Near(20, 20, 0, 0, 0)) << "black behind the banner";

    // A rewarded video watched to the end, closed with its button.
    ASSERT_TRUE(until([&] { return m->IsRewardVideoAvailable(); }, 3));
    std::optional<bool> got;
    m->ShowRewardedVideo("win_ads", [&](bool ok) { got = ok; });
    run({"wait 1", "assert-visible AdsOverlay/Fullscreen/Card/CountdownBox/Countdown"});
    Picture counting = shot("ads_rewarded_countdown.png");
    EXPECT_TRUE(counting.Near(300, 420, 26, 148, 133)) << "the teal rewarded card";
    auto* countdown = eng::UiDriver::FindByPath(world, "AdsOverlay/Fullscreen/Card/CountdownBox/Countdown")
                          ->GetComponent<eng::Text>();
    ASSERT_TRUE(until([&] { return countdown->text() == "Reward earned - you may close the ad"; }, 6))
        << countdown->text();
    until([] { return false; }, 0.1);
    shot("ads_rewarded_earned.png");
    run({"tap AdsOverlay/Fullscreen/CloseButton"});
    ASSERT_TRUE(until([&] { return got.has_value(); }, 2));
    EXPECT_TRUE(*got);

    // Another one, closed as soon as it shows: no reward.
    ASSERT_TRUE(until([&] { return m->IsRewardVideoAvailable(); }, 3));
    got.reset();
    m->ShowRewardedVideo("revival_lose", [&](bool ok) { got = ok; });
    // Once it is up: the app's pause when the ad comes up releases any touch in progress.
    ASSERT_TRUE(until([&] { return sim->IsShowing() && world.applicationPaused(); }, 1));
    frame();
    run({"wait-visible AdsOverlay/Fullscreen/CloseButton", "tap AdsOverlay/Fullscreen/CloseButton"});
    ASSERT_TRUE(until([&] { return got.has_value(); }, 2));
    EXPECT_FALSE(*got);
    EXPECT_EQ(m->NumRewardShowed(), 1);

    // An interstitial: its close button appears after a second.
    ASSERT_TRUE(until([&] { return m->HaveShowFull(); }, 3));
    bool closed = false;
    m->ShowFull("home", [&] { closed = true; });
    run({"assert-hidden AdsOverlay/Fullscreen/CloseButton"});
    ASSERT_TRUE(until([&] { return sim->CanCloseFullscreen(); }, 3)) << "the close button comes after a second";
    run({"assert-visible AdsOverlay/Fullscreen/CloseButton"});
    Picture inter = shot("ads_interstitial.png");
    EXPECT_TRUE(inter.Near(300, 420, 107, 77, 209)) << "the purple interstitial card";
    run({"tap AdsOverlay/Fullscreen/CloseButton"});
    ASSERT_TRUE(until([&] { return closed; }, 2));

    // The mediation test screen.
    m->ShowMediationDebugger();
    run({"wait 0.3", "assert-visible AdsOverlay/Debugger/LinesBox/Lines"});
    shot("ads_test_screen.png");
    run({"tap AdsOverlay/Debugger/CloseButton", "wait 0.2", "assert-hidden AdsOverlay/Debugger/LinesBox/Lines"});
    EXPECT_FALSE(world.log().Contains("error:")) << ::testing::PrintToString(world.log().Lines());
    std::cout << "[ window ] screenshots in " << out << "\n";
  }
  std::error_code ec;
  fs::remove_all(cfg.dataDir, ec);
}

}  // namespace
