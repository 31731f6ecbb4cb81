// The ad gateway over the stand-in SDK: pacing, retries, callbacks, caps, counters, the
// first-open ad, the return to the app and removed ads.
#include <cmath>
#include <optional>

#include "AdsTestSupport.h"
#include "engine/core/DateTime.h"
#include "engine/core/World.h"

namespace {

using namespace adstest;
using sdk::ads::Viewer;

// ---- interstitials ---------------------------------------------------------------------

TEST(AdManagerFull, FirstRequestShowsAtOnceThenWaitsTheIntervalOnGameTime) {
  AdsWorld w;
  w.WaitReady();
  ASSERT_TRUE(w.ads().HaveShowFull());
  int closed = 0;
  w.ads().ShowFull("home", [&] { ++closed; });
  EXPECT_TRUE(w.Showing(AdFormat::Interstitial)) << "the interval is pre-spent at start";
  EXPECT_TRUE(w.ads().IsAdsLeaveApp());
  ASSERT_TRUE(w.StepUntil([&] { return closed == 1; }, 5));

  // Reloaded after the close; within 20 s of the show the next request shows nothing and
  // its callback comes on the next frame.
  ASSERT_TRUE(w.StepUntil([&] { return w.ads().HaveShowFull(); }, 5));
  w.ads().ShowFull("shop_back", [&] { ++closed; });
  // An interstitial is loaded here, so only the interval since the last show can be holding it
  // back.
  EXPECT_FALSE(w.sim().IsShowing());
  EXPECT_EQ(closed, 1) << "never inside the call";
  w.Frame();
  EXPECT_EQ(closed, 2);

  // Game time that stands still (time scale 0) does not count toward the interval.
  w.world().time().timeScale = 0;
  // Thirty seconds is longer than the 20 s interval, so CanShowFull staying false proves that only
  // scaled game time is counted.
  w.Seconds(30);
  EXPECT_FALSE(w.ads().CanShowFull());
  w.world().time().timeScale = 1;
  ASSERT_TRUE(w.StepUntil([&] { return w.ads().CanShowFull(); }, 25));
  EXPECT_GE(w.world().time().time - w.ads().LastTimeShowFull(), 20.0);
  // The upper bound allows one and a half sixtieths of a second past the interval, so a show that
  // becomes possible even two such frames late fails.
  EXPECT_LT(w.world().time().time - w.ads().LastTimeShowFull(), 20.0 + 1.5 / 60);
}

TEST(AdManagerFull, IntervalIsInclusive) {
  AdsWorld w({}, WithSetting([](AdsRemoteSetting& s) { s.TimeBetweenShowFull = 0; }));
  w.WaitReady();
  // Moves the last show to the current game time, so the elapsed time is exactly 0 against an
  // interval of 0: a check with >= passes where one with > would fail.
  w.ads().ResetShowFullTime();
  EXPECT_TRUE(w.ads().CanShowFull()) << "exactly the interval (0 s) is enough";
}

TEST(AdManagerFull, TwoRequestsInOneFrameCallOnlyTheSecond) {
  // With nothing ever filled, both requests take the path that answers on the next frame, which is
  // where the two callbacks can meet.
  AdsWorld w([](AdsSimulatorConfig& c) { c.interstitial.fillRate = 0; });
  w.WaitReady();
  int first = 0, second = 0;
  w.ads().ShowFull("home", [&] { ++first; });
  // The pending callback is a single slot: this request replaces the first one's, which is then
  // dropped and not called later. A caller cannot count on its callback if another request follows
  // in the same frame.
  w.ads().ShowFull("home", [&] { ++second; });
  w.Frame(3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// Requests that show no ad: the callback comes in the next frame; analytics hears of the
// request only once the SDK has initialised.
TEST(AdManagerFull, RequestsThatShowNothing) {
  struct Case {
    const char* name;
    bool removeAds, waitInit;
    bool analytics;
  };
  const Case cases[] = {
      {"ads removed", true, true, true},
      {"before SDK initialisation", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld w;
    // The second row skips the wait, so its request is made while the SDK is still starting.
    if (c.waitInit) w.WaitReady();
    if (c.removeAds) w.ads().RemoveAds();
    // Taken before the request so that the check below measures only what this request adds.
    int before = w.Count("LogEvent show_interstitial_ads");
    int closed = 0;
    w.ads().ShowFull("win_no_thanks", [&] { ++closed; });
    EXPECT_FALSE(w.sim().IsShowing());
    EXPECT_EQ(closed, 0);
    w.Frame();
    EXPECT_EQ(closed, 1);
    // With ads removed the event still says has_ads=True although no ad is shown, so the flag does
    // not tell whether the player saw one.
    EXPECT_EQ(w.Count("LogEvent show_interstitial_ads has_ads=True placement=win_no_thanks") - before,
              c.analytics ? 1 : 0);
    if (!c.analytics) {
      // The shorter text also matches has_ads=False, so this rules out the event in either form.
      EXPECT_EQ(w.Count("LogEvent show_interstitial_ads"), 0);
    }
  }
}

TEST(AdManagerFull, LoadFailuresRetryOnTheDoublingLadder) {
  AdsWorld w([](AdsSimulatorConfig& c) { c.interstitial.fillRate = 0; });
  std::vector<double> failures;
  w.sim().Interstitial.OnAdLoadFailedEvent.Add(
      [&](const std::string&, const sdk::ads::ErrorInfo&) { failures.push_back(w.world().time().time); });
  // The seven delays add up to 190 s; the last 10 s leave room for the eight load attempts
  // themselves to fail.
  w.Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 10);
  // Seven gaps need eight failures; stopping here keeps the loop from reading past the end of the
  // list.
  ASSERT_GE(failures.size(), 8u);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  // A gap from failure to failure is the retry delay plus about 0.25 s for the load to answer, so
  // the first is expected near 2.25 s and the sixth and seventh near 64.25 s. The tolerance is
  // 0.05 s.
  for (int i = 0; i < 7; ++i)
    EXPECT_NEAR(failures[i + 1] - failures[i], expected[i] + 0.25, 3.0 / 60) << "retry " << i + 1;
  // The delay stops growing at 64 s but the counter does not stop with it: it goes on matching the
  // number of failures.
  EXPECT_EQ(w.ads().CurRetryFull(), static_cast<int>(failures.size()));

  // The next retry that fills resets the ladder.
  auto c = w.sim().config();
  c.interstitial.fillRate = 1;
  w.sim().SetConfig(c);
  // Changing the configuration does not bring the waiting retry forward, so the limit has to be
  // longer than the longest delay of 64 s.
  ASSERT_TRUE(w.StepUntil([&] { return w.ads().HaveShowFull(); }, 70));
  EXPECT_EQ(w.ads().CurRetryFull(), 0);
  EXPECT_EQ(w.Count("AdLoaded inte**** "), 1) << "ad-unit ids are masked in the log";
  EXPECT_EQ(w.Count("inter-unit"), 0);
}

TEST(AdManagerFull, DisplayFailureReloadsAndCallsBack) {
  // Loads still fill; only putting the ad on screen fails, so the request gets past the
  // availability check before it goes wrong.
  AdsWorld w([](AdsSimulatorConfig& c) { c.interstitial.displayFailRate = 1; });
  w.WaitReady();
  // The load count is read before the show so that the check below sees exactly one reload,
  // neither none nor a double one.
  int closed = 0, loads = w.Loads(AdFormat::Interstitial);
  w.ads().ShowFull("home", [&] { ++closed; });
  ASSERT_TRUE(w.StepUntil([&] { return closed == 1; }, 2));
  EXPECT_EQ(w.Loads(AdFormat::Interstitial), loads + 1);
  EXPECT_FALSE(w.sim().IsShowing());
}

// ---- rewarded videos ----------------------------------------------------------------------

TEST(AdManagerRewarded, OutcomeFollowsTheViewerAndTheEventOrder) {
  // Each row sets what the viewer does and the order of the SDK's events. What the caller hears
  // and what is counted are separate: when the close comes before the reward, the caller is
  // answered false at the close, yet the reward that follows still raises NumRewardShowed to 1.
  struct Case {
    const char* name;
    Viewer viewer;
    bool rewardBeforeHidden;
    double displayFailRate;
    bool expected;
    int counted;  // rewards earned, whatever the caller heard
  };
  const Case cases[] = {
      {"watched to the end", Viewer::Watch, true, 0, true, 1},
      {"closed early", Viewer::CloseEarly, true, 0, false, 0},
      {"close arrives before the reward", Viewer::Watch, false, 0, false, 1},
      {"failed to display", Viewer::Watch, true, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld w([&](AdsSimulatorConfig& cfg) {
      cfg.viewer = c.viewer;
      cfg.closeEarlyAfter = 0.3;
      cfg.rewardBeforeHidden = c.rewardBeforeHidden;
      cfg.rewarded.displayFailRate = c.displayFailRate;
    });
    w.WaitReady();
    ASSERT_TRUE(w.ads().IsRewardVideoAvailable());
    std::optional<bool> got;
    int calls = 0;
    w.ads().ShowRewardedVideo("win_ads", [&](bool ok) {
      got = ok;
      ++calls;
    });
    // With a video ready the answer has to wait for the viewing; only a request without a video is
    // answered inside the call.
    EXPECT_FALSE(got.has_value());
    ASSERT_TRUE(w.StepUntil([&] { return got.has_value(); }, 5));
    // Events that trail the answer need time to arrive: the late reward has to reach the counter,
    // and a second callback, if there were one, would show in calls.
    w.Seconds(1);
    EXPECT_EQ(*got, c.expected);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(w.ads().NumRewardShowed(), c.counted);
    EXPECT_EQ(w.Count("LogEvent show_rewarded_ads has_ads=True placement=win_ads"), 1);
    // The next video is loading or loaded.
    EXPECT_TRUE(w.StepUntil([&] { return w.ads().IsRewardVideoAvailable(); }, 2));
  }
}

TEST(AdManagerRewarded, NoVideoReadyAnswersFalseInsideTheCallAndLoads) {
  // Equal minimum and maximum make the latency a fixed 3 s, longer than WaitReady takes, so the
  // request below reliably finds no video.
  AdsWorld w([](AdsSimulatorConfig& c) { c.rewarded.minLatency = c.rewarded.maxLatency = 3; });
  w.WaitReady();  // the first load is still out
  ASSERT_FALSE(w.ads().IsRewardVideoAvailable());
  std::optional<bool> got;
  w.ads().ShowRewardedVideo("use_speed", [&](bool ok) { got = ok; });
  // Unlike ShowFull, which puts its callback off to the next frame, this answers before returning.
  // Callers must have their state ready before they make the call.
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(*got);
  EXPECT_EQ(w.Count("LogEvent show_rewarded_ads has_ads=False placement=use_speed"), 1);
  ASSERT_TRUE(w.StepUntil([&] { return w.ads().IsRewardVideoAvailable(); }, 5));
}

TEST(AdManagerRewarded, ThreeImmediateRetriesThenWaitsForTheNextRequest) {
  AdsWorld w([](AdsSimulatorConfig& c) { c.rewarded.fillRate = 0; });
  w.WaitReady();
  w.Seconds(5);
  EXPECT_EQ(w.Loads(AdFormat::Rewarded), 4) << "the first load and three retries";
  EXPECT_EQ(w.Count("Rewarded ad failed to load with error code: NoFill"), 4);
  w.Seconds(30);
  // Another 30 s adds no load: rewarded videos have no timed ladder like the interstitials', so
  // after the third retry only a new request starts loading again.
  EXPECT_EQ(w.Loads(AdFormat::Rewarded), 4);

  // Rewarded videos stay available with ads removed; a request loads again and a fill
  // resets the count.
  w.ads().RemoveAds();
  auto c = w.sim().config();
  c.rewarded.fillRate = 1;
  w.sim().SetConfig(c);
  bool answered = false;
  // This request is made for its side effect. No retry is pending any more, so without it the new
  // fill rate would never be tried; the answer itself comes at once because no video is ready.
  w.ads().ShowRewardedVideo("home_add_gem", [&](bool) { answered = true; });
  EXPECT_TRUE(answered);
  ASSERT_TRUE(w.StepUntil([&] { return w.ads().IsRewardVideoAvailable(); }, 2));
  EXPECT_EQ(w.ads().CurrentRetryRewardedVideo(), 0);
  std::optional<bool> got;
  w.ads().ShowRewardedVideo("home_add_gem", [&](bool ok) { got = ok; });
  ASSERT_TRUE(w.StepUntil([&] { return got.has_value(); }, 5));
  EXPECT_TRUE(*got);
}

// ---- counters --------------------------------------------------------------------------

TEST(AdManagerCounters, StopAtThreeAndReportOnceEvenAcrossRestarts) {
  // Both counters follow the same rule, so one body runs for each, with the preference key, the
  // event and the way to show an ad taken from the row.
  struct Case {
    const char* name;
    const char* key;
    const char* event;
    bool rewarded;
  };
  const Case cases[] = {{"interstitials", "NumInterShowed", "LogEvent impdau_inter_passed ImpdauPassed=3", false},
                        {"rewarded videos", "NumRewardShowed", "LogEvent impdau_reward_passed ImpdauPassed=3", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A zero interval lets interstitials follow one another directly; at the default 20 s the
    // later requests would show nothing and the counter would not move.
    AdsWorld w({}, WithSetting([](AdsRemoteSetting& s) { s.TimeBetweenShowFull = 0; }));
    // An ASSERT inside a lambda leaves only the lambda, so after a failed view the loop below
    // still goes on to its own checks.
    auto watchOne = [&] {
      ASSERT_TRUE(w.StepUntil([&] { return c.rewarded ? w.ads().IsRewardVideoAvailable() : w.ads().HaveShowFull(); }, 5));
      bool done = false;
      if (c.rewarded) w.ads().ShowRewardedVideo("win_ads", [&](bool) { done = true; });
      else w.ads().ShowFull("home", [&] { done = true; });
      ASSERT_TRUE(w.StepUntil([&] { return done; }, 5));
    };
    w.WaitReady();
    // The fourth view leaves the counter at 3: it stops there, and the event goes out when 3 is
    // reached rather than on each view from then on.
    for (int expected : {1, 2, 3, 3}) {
      watchOne();
      // The fallback of -1 tells a key that was never written from a stored count.
      EXPECT_EQ(w.prefs().GetInt(c.key, -1), expected);
    }
    EXPECT_EQ(w.Count(c.event), 1);
    w.Restart();
    w.WaitReady();
    watchOne();
    EXPECT_EQ(w.prefs().GetInt(c.key, -1), 3);
    // The same text was found once before the restart, so Restart begins a new log and this 0
    // speaks only for the new run.
    EXPECT_EQ(w.Count(c.event), 0) << "a stored 3 never reports again";
  }
}

TEST(AdManagerRevenue, EveryImpressionGoesToAnalyticsAndAttribution) {
  AdsWorld w;
  w.WaitReady();
  bool done = false;
  w.ads().ShowRewardedVideo("lucky_spin", [&](bool) { done = true; });
  ASSERT_TRUE(w.StepUntil([&] { return done; }, 5));
  // The three analytics texts and the attribution line must each be found exactly once, so a
  // single impression reported twice to either receiver fails.
  EXPECT_EQ(w.Count("LogEvent ad_impression ad_platform=Applovin"), 1);
  EXPECT_EQ(w.Count("ad_unit_name=reward-unit currency=USD"), 1);
  EXPECT_EQ(w.Count("placement=lucky_spin country_code=US ad_format=REWARDED"), 1);
  EXPECT_EQ(w.Count("AdjustRevenue "), 1);
  double revenue = 0;
  for (auto& s : w.sim().Status())
    if (s.format == AdFormat::Rewarded) revenue = s.revenue;
  // eCPM is the price of a thousand impressions: $8 gives 8 / 1000 = 0.008 for one, and the upper
  // bound of 0.025 stands for $25. The 1e-9 absorbs floating-point rounding at the ends.
  EXPECT_GT(revenue, 0.008 - 1e-9) << "rewarded eCPM is at least $8";
  EXPECT_LT(revenue, 0.025 + 1e-9);
}

// ---- banner ------------------------------------------------------------------------------

TEST(AdManagerBanner, HiddenForTheRunAfterItsClickCapAndBackOnTheNextStart) {
  auto author = WithSetting([](AdsRemoteSetting& s) {
    s.IsShowBanner = true;
    s.IsBannerInStart = true;
  });
  AdsWorld w({}, author);
  w.WaitReady();
  ASSERT_TRUE(w.sim().IsBannerVisible());
  EXPECT_EQ(w.Count("IsBannerInStart"), 1);
  // Three taps reach MaxClickBanner, which this setup leaves at its default of 3.
  for (int i = 0; i < 3; ++i) {
    w.sim().TapBanner();
    w.Frame();
  }
  EXPECT_EQ(w.ads().NumClickBanner(), 3);
  EXPECT_FALSE(w.sim().IsBannerVisible());
  EXPECT_TRUE(w.ads().IsAdsLeaveApp());
  // Asking again shows that the cap also refuses later requests and does not merely hide the
  // banner once.
  w.ads().ShowBanner();
  w.Frame();
  EXPECT_FALSE(w.sim().IsBannerVisible());
  EXPECT_EQ(w.Count("Can't Request Banner"), 1);
  // The click cap belongs to the run: a restarted manager shows the banner at start again, so the
  // clicks of the last run do not hold it back.
  w.Restart();
  w.WaitReady();
  EXPECT_TRUE(w.sim().IsBannerVisible());
}

TEST(AdManagerBanner, HiddenBeforeInitialisationStaysHiddenAtStart) {
  AdsWorld w({}, WithSetting([](AdsRemoteSetting& s) {
    s.IsShowBanner = true;
    s.IsBannerInStart = true;
  }));
  // The hide request is made before there is any banner to hide. It is remembered in IsHideBanner
  // and outweighs IsBannerInStart once the SDK is ready, until ShowBanner is called.
  w.ads().HideBanner();
  EXPECT_TRUE(w.ads().IsHideBanner);
  w.WaitReady();
  EXPECT_FALSE(w.sim().IsBannerVisible());
  w.ads().ShowBanner();
  w.Seconds(0.5);
  EXPECT_TRUE(w.sim().IsBannerVisible());
}

// ---- app-open ----------------------------------------------------------------------------

TEST(AdManagerAppOpen, FirstLoadShowsTheFirstOpenAdWheneverItArrives) {
  struct Case {
    const char* name;
    double latency;
  };
  for (const Case& c : {Case{"at start", 0.25}, Case{"late, during play", 20}}) {
    SCOPED_TRACE(c.name);
    // A fixed latency makes the arrival predictable: 20 s is well after the start, when the player
    // would already be in the game.
    AdsWorld w([&](AdsSimulatorConfig& cfg) { cfg.appOpen.minLatency = cfg.appOpen.maxLatency = c.latency; },
               WithSetting([](AdsRemoteSetting& s) { s.IsUseAppOpenAd = true; }));
    // In the late row the ad needs 20 s but this wait allows only 3, so the gate cannot depend on
    // the ad having loaded.
    ASSERT_TRUE(w.StepUntil([&] { return w.ads().CanInitFirebase; }, 3)) << "the gate opens within a second anyway";
    ASSERT_TRUE(w.StepUntil([&] { return w.Showing(AdFormat::AppOpen); }, c.latency + 2));
    EXPECT_TRUE(w.ads().ShowFirstOpen());
    ASSERT_TRUE(w.StepUntil([&] { return w.ads().IsAOAOff(); }, 5));
    // Later loads only keep one ready.
    ASSERT_TRUE(w.StepUntil([&] { return w.sim().IsReady(AdFormat::AppOpen, "appopen-unit"); }, c.latency + 2));
    // A few more frames with an ad ready give the manager the chance to show it, which must happen
    // only for the first load.
    w.Frame(5);
    EXPECT_FALSE(w.sim().IsShowing());
  }
}

TEST(AdManagerAppOpen, FirstLoadFailureOpensTheGateShowsNothingAndRetriesWithoutSpinning) {
  // With no latency at all, a load can fail as soon as it is asked for. A manager that answered
  // each failure with a new load would then reload without pause, which is what the count below
  // would catch.
  AdsWorld w([](AdsSimulatorConfig& c) {
    c.appOpen.fillRate = 0;
    c.appOpen.minLatency = c.appOpen.maxLatency = 0;
    c.initLatency = 0;
  }, WithSetting([](AdsRemoteSetting& s) { s.IsUseAppOpenAd = true; }));
  ASSERT_TRUE(w.StepUntil([&] { return w.Count("LoadAOAFailed") >= 1; }, 2));
  EXPECT_TRUE(w.ads().CanInitFirebase);
  // True although no ad appeared: a failed first load uses up the first-open chance, which is why
  // the fill at the end of this test is kept ready but not shown.
  EXPECT_TRUE(w.ads().ShowFirstOpen());
  w.Seconds(600);
  int loads = w.Loads(AdFormat::AppOpen);
  // A reload in each frame, at 60 a second, would make 36000 loads in these 600 s; fewer than 30
  // means at least 20 s between them on average.
  EXPECT_GT(loads, 10) << "it keeps trying";
  EXPECT_LT(loads, 30) << "but backs off instead of reloading every frame";
  // A fill later in the run is not shown as a first-open ad.
  auto c = w.sim().config();
  c.appOpen.fillRate = 1;
  w.sim().SetConfig(c);
  ASSERT_TRUE(w.StepUntil([&] { return w.sim().IsReady(AdFormat::AppOpen, "appopen-unit"); }, 70));
  w.Frame(3);
  EXPECT_FALSE(w.sim().IsShowing());
}

TEST(AdManagerAppOpen, RemovedAdsNeverCallBack) {
  AdsWorld w({}, WithSetting([](AdsRemoteSetting& s) { s.IsUseAppOpenAd = true; }));
  w.WaitReady();
  w.Seconds(2);
  w.ads().RemoveAds();
  bool called = false;
  // Differs from ShowFull, which still calls back on the next frame when ads are removed. Here the
  // callback is dropped, so no step the game depends on may wait for it.
  w.ads().ShowAppOpen("test", [&] { called = true; });
  w.Seconds(3);
  EXPECT_FALSE(called);
  EXPECT_FALSE(w.sim().IsShowing());
}

// ---- return to the app --------------------------------------------------------------------

TEST(AdManagerRefocus, ReturnToTheApp) {
  // Together the rows fix the order of the checks on return. The interval comes first, since a
  // return after 4 s leaves the flag alone. Then the leave flag ends the matter and is cleared,
  // with no time recorded. Only after that is the time stored, and it is stored even when removed
  // ads mean nothing is shown.
  struct Case {
    const char* name;
    bool appOpen, removeAds, leftForAnAd;
    double awaySinceLastAd;  // wall-clock seconds between the last return-to-app ad and this return
    std::optional<AdFormat> shown;
    bool recorded, flagAfter;
  };
  const Case cases[] = {
      {"interstitial", false, false, false, 60, AdFormat::Interstitial, true, false},
      {"app-open instead", true, false, false, 60, AdFormat::AppOpen, true, false},
      {"ads removed: nothing, time still recorded", false, true, false, 60, std::nullopt, true, false},
      {"left because of an ad: flag cleared", false, false, true, 60, std::nullopt, false, false},
      {"4 s after the last one: nothing, flag kept", false, false, true, 4, std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The simulator's own pausing is off, so the only pause and return the manager sees are the
    // ones made below.
    AdsWorld w([](AdsSimulatorConfig& cfg) { cfg.fullscreenPausesApp = false; },
               WithSetting([&](AdsRemoteSetting& s) { s.IsUseAppOpenAd = c.appOpen; }));
    w.WaitReady();
    w.Seconds(2);
    // A return-to-app ad was shown a while ago (the stored time of it).
    eng::DateTime last = w.tw().clock().Now();
    w.prefs().SetString("LastTimeRefocusShow", last.ToRoundTrip());
    // The manager reads the stored time when it is created, so the value written above takes
    // effect only through a restart.
    w.Restart();
    auto& clock = w.tw().clock();
    ASSERT_EQ(w.ads().LastTimeRefocusShow(), last);
    w.WaitReady();
    w.Seconds(2);
    if (c.removeAds) w.ads().RemoveAds();
    // Set as late as possible, because ads shown during the start can change the flag as well.
    w.ads().SetIsAdsLeaveApp(c.leftForAnAd);
    w.world().SetApplicationPaused(true);
    // The clock moves while the app is paused, as it does on a phone. 60 s is beyond the default
    // TimeBetweenRefocusShow of 5 s, 4 s is not.
    clock.Set(last.AddSeconds(c.awaySinceLastAd));
    w.world().SetApplicationPaused(false);
    AdFormat on;
    bool showing = w.sim().IsShowing(&on);
    EXPECT_EQ(showing, c.shown.has_value());
    if (c.shown && showing) {
      EXPECT_EQ(on, *c.shown);
    }
    // A return ad that is now on screen raises the flag again by itself, so the rows that show one
    // expect it set although flagAfter is false.
    EXPECT_EQ(w.ads().IsAdsLeaveApp(), c.flagAfter || showing);
    auto stored = eng::DateTime::ParseRoundTrip(w.prefs().GetString("LastTimeRefocusShow", "O"));
    ASSERT_TRUE(stored.has_value());
    // No frame runs after the return, so a recorded time equals the clock exactly; otherwise the
    // stored time is still the one written before the restart.
    EXPECT_EQ(*stored == clock.Now(), c.recorded);
  }
}

TEST(AdManagerRefocus, AfterARewardedVideoTheReturnClearsTheFlagAndShowsNothing) {
  // The stand-in pauses the app while a full-screen ad is up, as a phone does.
  AdsWorld w;
  w.WaitReady();
  std::optional<bool> got;
  w.ads().ShowRewardedVideo("revival_lose", [&](bool ok) { got = ok; });
  // The pause may come inside the call or up to a second later; both are accepted.
  ASSERT_TRUE(w.world().applicationPaused() || w.StepUntil([&] { return w.world().applicationPaused(); }, 1));
  ASSERT_TRUE(w.StepUntil([&] { return got.has_value(); }, 5));
  EXPECT_TRUE(*got);
  EXPECT_TRUE(w.ads().IsAdsLeaveApp()) << "the reward comes while the video is still up";
  ASSERT_TRUE(w.StepUntil([&] { return !w.world().applicationPaused(); }, 2));
  EXPECT_FALSE(w.ads().IsAdsLeaveApp());
  // The return comes from the ad itself, so the manager must not answer it with another ad in the
  // frames that follow.
  w.Frame(3);
  EXPECT_FALSE(w.sim().IsShowing()) << "no return-to-app interstitial after the video";
}

// ---- without an SDK ---------------------------------------------------------------------

TEST(AdManagerNoSdk, EmptyKeyMeansNoSdkAndCallersStillHearBack) {
  AdsWorld w({}, [](AdManager& m) { m.androidIdSetting.SDK_KEY_APPLOVIN = m.iosIdSetting.SDK_KEY_APPLOVIN = ""; });
  w.Seconds(3);
  EXPECT_FALSE(w.ads().IsAdsInited);
  EXPECT_FALSE(w.sim().IsInitialized());
  EXPECT_FALSE(w.ads().CanInitFirebase);
  int closed = 0;
  w.ads().ShowFull("home", [&] { ++closed; });
  w.Frame();
  EXPECT_EQ(closed, 1);
  std::optional<bool> got;
  // A manager without an SDK refuses the reward, whereas API::Ads::ShowRewardedAt with no manager
  // at all grants it.
  w.ads().ShowRewardedVideo("use_show_hider", [&](bool ok) { got = ok; });
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(*got);
}

TEST(AdManagerLifetime, AManagerDestroyedEarlyHearsNoMoreEvents) {
  AdsWorld w;
  w.WaitReady();
  bool done = false;
  w.ads().ShowRewardedVideo("win_ads", [&](bool) { done = true; });
  // The video has been requested but not answered, so its callback is still held by the manager
  // that goes away here.
  w.world().Destroy(w.ads().gameObject());
  w.Seconds(3);  // the video's events arrive with no manager to hear them
  EXPECT_EQ(AdManager::Ins, nullptr);
  // Destroying the manager drops the waiting callback without calling it, not even with false.
  EXPECT_FALSE(done);
}

}  // namespace

#include "game/api/AdPlacements.h"

namespace {

using namespace adstest;

TEST(AdPlacements, WithoutAManagerCallersAreGrantedAtOnceWithOneTheyGoThroughIt) {
  // The first half needs a process without a manager, so it has to run before the AdsWorld below
  // creates one, and earlier tests must have left none behind.
  ASSERT_EQ(AdManager::Ins, nullptr);
  std::optional<bool> rewarded;
  bool closed = false;
  API::Ads::ShowRewardedAt(API::Ads::Placement::WinAds, [&](bool ok) { rewarded = ok; });
  API::Ads::ShowFullAt(API::Ads::Placement::ShopBack, [&] { closed = true; });
  ASSERT_TRUE(rewarded.has_value());
  EXPECT_TRUE(*rewarded);
  EXPECT_TRUE(closed);

  AdsWorld w;
  w.WaitReady();
  for (const auto& p : API::Ads::kAdPlacements) {
    if (p.format == API::Ads::AdPlacementFormat::Rewarded) {
      std::optional<bool> got;
      API::Ads::ShowRewardedAt(p.name, [&](bool ok) { got = ok; });
      ASSERT_TRUE(w.StepUntil([&] { return got.has_value(); }, 5)) << p.name;
      EXPECT_TRUE(*got) << p.name;
      // All rows share one world and its log, so a rewarded name listed twice in the table would
      // be counted twice and fail here.
      EXPECT_EQ(w.Count(std::string("LogEvent show_rewarded_ads has_ads=True placement=") + p.name), 1) << p.name;
      // The next rewarded row needs a loaded video; without this wait it would be answered false
      // at once.
      ASSERT_TRUE(w.StepUntil([&] { return w.ads().IsRewardVideoAvailable(); }, 5));
    } else if (p.format == API::Ads::AdPlacementFormat::Interstitial) {
      bool done = false;
      API::Ads::ShowFullAt(p.name, [&] { done = true; });
      EXPECT_FALSE(done) << p.name << ": never inside the call";
      ASSERT_TRUE(w.StepUntil([&] { return done; }, 5)) << p.name;
      // Rows come closer together than the 20 s interval, so later interstitials may show nothing.
      // The check therefore accepts either has_ads value and any placement; what each row proves
      // is that its callback arrives.
      EXPECT_GE(w.Count(std::string("LogEvent show_interstitial_ads has_ads=")), 1);
    }
  }
}

}  // namespace
