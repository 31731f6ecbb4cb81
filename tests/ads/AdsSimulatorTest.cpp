// The ad stand-in on its own: its settings, load timing and fill, the person viewer's
// close button, and event delivery from the frame.
#include "AdsTestSupport.h"

namespace {

using namespace adstest;
using sdk::ads::AdsSimulator;
using sdk::ads::ErrorInfo;

// The top-level fillRate reaches the formats, and the rewarded block wins over it: banner ends at
// 0.5 and rewarded at 0. The latency pair becomes the minimum and the maximum.
TEST(AdsSimulatorSettings, FileAndOverridesApplyOverTheDefaults) {
  AdsSimulatorConfig c;
  std::string err;
  ASSERT_TRUE(sdk::ads::ApplyAdsSimulatorJson(
      R"({"viewer":"close_early","fillRate":0.5,"rewarded":{"fillRate":0,"latency":[1,2],"ecpm":12},"countryCode":"VN"})",
      "ads.json", &c, &err))
      << err;
  EXPECT_EQ(c.viewer, sdk::ads::Viewer::CloseEarly);
  EXPECT_EQ(c.banner.fillRate, 0.5);
  EXPECT_EQ(c.rewarded.fillRate, 0);
  EXPECT_EQ(c.rewarded.minLatency, 1);
  EXPECT_EQ(c.rewarded.maxLatency, 2);
  EXPECT_EQ(c.rewarded.minEcpm, 12);
  EXPECT_EQ(c.countryCode, "VN");
  // Single settings go onto the config the JSON has already changed, so the last one applied wins:
  // the viewer moves from CloseEarly to Watch.
  ASSERT_TRUE(sdk::ads::ApplyAdsSimulatorSetting("interstitial.displayFailRate=1", &c, &err)) << err;
  ASSERT_TRUE(sdk::ads::ApplyAdsSimulatorSetting("viewer=watch", &c, &err)) << err;
  EXPECT_EQ(c.interstitial.displayFailRate, 1);
  EXPECT_EQ(c.viewer, sdk::ads::Viewer::Watch);
}

TEST(AdsSimulatorSettings, BadSettingsNameTheKeyAndLeaveTheConfigAlone) {
  struct Case {
    const char* keyValue;
    const char* mentions;
  };
  // Each row pairs a bad setting with text its message must hold: the path of the offending key,
  // the rule it breaks, or the form that was expected.
  const Case cases[] = {
      {"fillRate=1.5", "/fillRate"},
      {"rewarded.latency=[3,1]", "min <= max"},
      {"viewer=sleepy", "close_early"},
      {"rewarded.colour=1", "colour"},
      {"bannerRefreshSeconds=0", "/bannerRefreshSeconds"},
      {"countryCode=USA", "two-letter"},
      {"fillRate", "KEY=VALUE"},
      {"a b=1", "key may hold"},
  };
  // A fresh config for each row, so that nothing left by an earlier row can affect a later one.
  for (const Case& c : cases) {
    AdsSimulatorConfig cfg;
    std::string err;
    EXPECT_FALSE(sdk::ads::ApplyAdsSimulatorSetting(c.keyValue, &cfg, &err)) << c.keyValue;
    EXPECT_NE(err.find(c.mentions), std::string::npos) << c.keyValue << " -> " << err;
    // The fillRate=1.5 row is the one that would move this field if the value were stored before
    // its range is checked.
    EXPECT_EQ(cfg.rewarded.fillRate, AdsSimulatorConfig().rewarded.fillRate);
  }
  AdsSimulatorConfig cfg;
  std::string err;
  EXPECT_FALSE(sdk::ads::LoadAdsSimulatorConfig("/nonexistent/ads.json", &cfg, &err));
  EXPECT_NE(err.find("/nonexistent/ads.json"), std::string::npos);
}

class SimWorld {
 public:
  explicit SimWorld(AdsSimulatorConfig c)
      : config(c), tw({}, [this](eng::World& w) { sim = sdk::ads::RegisterAdsSdkModule(w, config); }) {
    sim->SetSdkKey("local-test-sdk-key");
    sim->InitializeSdk();
    tw.StepUntil([&] { return sim->IsInitialized(); }, 5);
  }
  AdsSimulatorConfig config;
  AdsSimulator* sim = nullptr;
  eng::test::TestWorld tw;
};

TEST(AdsSimulator, LoadsAnswerAfterTheirLatencyFromTheFrameAndFillAtTheirRate) {
  AdsSimulatorConfig c = FastConfig();
  c.rewarded.minLatency = 0.5;
  c.rewarded.maxLatency = 1.0;
  c.rewarded.fillRate = 0.5;
  SimWorld s(c);
  int loaded = 0, failed = 0;
  s.sim->Rewarded.OnAdLoadedEvent.Add([&](const std::string& id, const sdk::ads::AdInfo&) {
    // The ad already counts as ready while its loaded event runs, so a handler may rely on it at
    // once.
    EXPECT_TRUE(s.sim->IsReady(AdFormat::Rewarded, id));
    ++loaded;
  });
  s.sim->Rewarded.OnAdLoadFailedEvent.Add([&](const std::string&, const ErrorInfo& e) {
    EXPECT_EQ(e.Code, sdk::ads::ErrorCode::NoFill);
    ++failed;
  });
  for (int i = 0; i < 200; ++i) {
    // A new unit in each round keeps one round's ad from affecting the next.
    std::string id = "unit" + std::to_string(i);
    double t0 = s.tw->time().realtimeSinceStartup;
    s.sim->Load(AdFormat::Rewarded, id);
    s.sim->Load(AdFormat::Rewarded, id);  // a second load of the same unit while loading does nothing
    EXPECT_EQ(loaded + failed, i) << "never inside the call";
    // Two Load calls give one answer. A late second one would push the total past i and fail the
    // check at the top of a following round.
    ASSERT_TRUE(s.tw.StepUntil([&] { return loaded + failed == i + 1; }, 2));
    double took = s.tw->time().realtimeSinceStartup - t0;
    EXPECT_GE(took, 0.5 - 1e-6);
    // An answer waits for a frame, so the limit allows one and a half frames at 60 per second: 1.0
    // + 0.025 s.
    EXPECT_LE(took, 1.0 + 1.5 / 60);
  }
  // 200 loads at a fill rate of 0.5 average 100 of each result with a standard deviation of about
  // 7, so 70 lies more than four deviations below.
  EXPECT_GT(loaded, 70);
  EXPECT_GT(failed, 70);
}

TEST(AdsSimulator, PersonViewerClosesWithTheButtonOnceItShows) {
  AdsSimulatorConfig c = FastConfig();
  c.viewer = sdk::ads::Viewer::Person;
  c.interstitial.closeButtonDelay = 2;
  c.fullscreenPausesApp = true;
  SimWorld s(c);
  int hidden = 0;
  s.sim->Interstitial.OnAdHiddenEvent.Add([&](const std::string&, const sdk::ads::AdInfo&) { ++hidden; });
  s.sim->Load(AdFormat::Interstitial, "inter");
  ASSERT_TRUE(s.tw.StepUntil([&] { return s.sim->IsReady(AdFormat::Interstitial, "inter"); }, 2));
  s.sim->Show(AdFormat::Interstitial, "inter", "home");
  s.tw.Step();
  EXPECT_TRUE(s.tw->applicationPaused());
  s.sim->TapClose();  // no close button yet
  s.tw.StepSeconds(1);
  EXPECT_TRUE(s.sim->IsShowing());
  // The early tap was dropped, not kept for later: the button's two-second delay has long passed
  // and the ad is still up.
  s.tw.StepSeconds(10);
  EXPECT_TRUE(s.sim->IsShowing()) << "a person closes it, not the clock";
  s.sim->TapClose();
  s.tw.Step();
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(s.tw->applicationPaused());
  EXPECT_FALSE(s.sim->IsReady(AdFormat::Interstitial, "inter")) << "a shown ad is used up";

  // Showing what is not loaded fails with a reason, from the frame.
  ErrorInfo why;
  s.sim->Interstitial.OnAdDisplayFailedEvent.Add(
      [&](const std::string&, const ErrorInfo& e, const sdk::ads::AdInfo&) { why = e; });
  s.sim->Show(AdFormat::Interstitial, "inter", "home");
  // This is still the value the variable was created with, so the handler has not run inside Show.
  EXPECT_EQ(why.Code, sdk::ads::ErrorCode::Unspecified);
  s.tw.Step();
  EXPECT_EQ(why.Code, sdk::ads::ErrorCode::FullscreenAdNotReady);
}

TEST(AdsSimulator, AHandlerThatReloadsAtOnceCannotSpinInOneFrame) {
  AdsSimulatorConfig c = FastConfig();
  c.appOpen.fillRate = 0;
  // With no latency and no fill, each answer is due at once and its handler asks again. If answers
  // to loads made during a frame were given in that same frame, it would never end.
  c.appOpen.minLatency = c.appOpen.maxLatency = 0;
  SimWorld s(c);
  int failures = 0;
  s.sim->AppOpen.OnAdLoadFailedEvent.Add([&](const std::string& id, const ErrorInfo&) {
    ++failures;
    s.sim->Load(AdFormat::AppOpen, id);
  });
  s.sim->Load(AdFormat::AppOpen, "aoa");
  s.tw.Step(10);
  EXPECT_EQ(failures, 10) << "one answer per frame";
}

TEST(AdsSimulator, WithoutAKeyItNeverInitialises) {
  AdsSimulatorConfig c = FastConfig();
  AdsSimulator* sim = nullptr;
  eng::test::TestWorld tw({}, [&](eng::World& w) { sim = sdk::ads::RegisterAdsSdkModule(w, c); });
  int inits = 0;
  sim->OnSdkInitializedEvent.Add([&](const sdk::ads::SdkConfiguration&) { ++inits; });
  sim->InitializeSdk();
  // Two seconds is far beyond the 0.1 s initLatency of FastConfig, so a pending initialisation
  // would have finished by now.
  tw.StepSeconds(2);
  EXPECT_EQ(inits, 0);
  EXPECT_FALSE(sim->IsInitialized());
  sim->SetSdkKey("local-test-sdk-key");
  // The attempt without a key does not block this one, and the event arrives once, not once per
  // call.
  sim->InitializeSdk();
  tw.StepSeconds(1);
  EXPECT_EQ(inits, 1);
  EXPECT_FALSE(tw->log().Contains("local-test-sdk-key")) << "the key is logged masked";
}

}  // namespace

namespace {

TEST(AdsSimulator, BannerStaysUpThroughItsRefreshesAndPaysForEach) {
  AdsSimulatorConfig c = FastConfig();
  c.bannerRefreshSeconds = 2;
  SimWorld s(c);
  int paid = 0;
  s.sim->Banner.OnAdRevenuePaidEvent.Add([&](const std::string&, const sdk::ads::AdInfo&) { ++paid; });
  s.sim->CreateBanner("banner", sdk::ads::BannerPosition::BottomCenter);
  s.sim->ShowBanner("banner");
  // The banner must be up before the fill rate drops, so its first load runs at the certain rate
  // of 1.
  ASSERT_TRUE(s.tw.StepUntil([&] { return s.sim->IsBannerVisible(); }, 2));
  c.banner.fillRate = 0.5;
  s.sim->SetConfig(c);
  bool alwaysUp = true;
  for (int i = 0; i < 60 * 9; ++i) {
    s.tw.Step();
    alwaysUp &= s.sim->IsBannerVisible();
  }
  EXPECT_TRUE(alwaysUp) << "a refresh that is loading or fails keeps the creative on screen";
  EXPECT_GE(paid, 2);
  // Nine seconds hold at most four refreshes two seconds apart, which with the first display makes
  // five payments. Half of the refreshes may go unfilled, hence the low floor of two.
  EXPECT_LE(paid, 5) << "one impression when shown and one per filled refresh";
  s.sim->HideBanner("banner");
  // Hiding takes effect inside the call; no frame is stepped in between.
  EXPECT_FALSE(s.sim->IsBannerVisible());
}

}  // namespace
