// The analytics gateway over the analytics and attribution stand-ins: events held until the
// remote configuration completes, the first-open report, the ad gateway's calls.
#include <gtest/gtest.h>

#include "ServicesWorld.h"

namespace {

using API::LogEvent::Parameter;
using servicestest::ServicesSetup;
using servicestest::ServicesWorld;

// Follows three events through the wait: counted as held, absent from both file and log, then sent
// in the order they were made.
TEST(AnalyticsGateway, EventsWaitForTheRemoteConfigurationThenGoOutInOrder) {
  ServicesWorld sw;
  auto* ev = sw.events;
  ev->LogFirebaseEvent("Level_Big House", {{"state", "start"}, {"role", "hider"}});
  ev->LogFirebaseEvent("Get_Heart_Item", Parameter("map", "Big_House"));
  ev->LogFirebaseEvent("Odd!!--Name", {{"count", int64_t(1) << 40}, {"value", 0.25}});
  // Time passes without the fetch completing, which shows that the events wait for completion and
  // not for a number of frames.
  sw.test().StepSeconds(5);
  EXPECT_EQ(ev->heldEventCount(), 3u);
  EXPECT_TRUE(sw.Lines("analytics.jsonl").empty());
  EXPECT_FALSE(sw.world().log().Contains("LogEvent level_big_house"));

  ASSERT_TRUE(sw.StepUntilComplete());
  sw.test().Step();
  EXPECT_EQ(ev->heldEventCount(), 0u);
  auto lines = sw.Lines("analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  // Names are lowercased and each run of other characters becomes one underscore, so the four
  // symbols in "Odd!!--Name" leave "odd_name".
  EXPECT_EQ(sw.EventNames("analytics.jsonl"), (std::vector<std::string>{"level_big_house", "get_heart_item", "odd_name"}));
  // Compared as text, so the order of the parameters counts as well as their values.
  EXPECT_EQ(lines[0]["params"].dump(), R"({"state":"start","role":"hider"})");
  EXPECT_EQ(lines[1]["params"].dump(), R"({"map":"Big_House"})");
  EXPECT_TRUE(lines[2]["params"]["count"].is_number_integer());
  // 2 to the power 40 does not fit in 32 bits, so a narrowed count would show here.
  EXPECT_EQ(lines[2]["params"]["count"].get<int64_t>(), int64_t(1) << 40);
  EXPECT_TRUE(lines[2]["params"]["value"].is_number_float());
  // 0.25 is exact in binary, which makes plain equality fit for a double.
  EXPECT_EQ(lines[2]["params"]["value"].get<double>(), 0.25);
  EXPECT_EQ(lines[0]["user"]["sign_up_method"], "Google") << "set up by the remote configuration";
  EXPECT_TRUE(lines[0]["time"].is_string());
  EXPECT_TRUE(sw.world().log().Contains("LogEvent level_big_house state=start role=hider"));

  // Once complete, an event goes out as it is asked for.
  ev->LogFirebaseEvent("Select_Hider", {{"map", "Big_House"}, {"type", "ads"}});
  // No step is taken between the call and this check, so the event must not pass through a queue
  // that waits for a frame.
  EXPECT_EQ(sw.EventNames("analytics.jsonl").back(), "select_hider");
}

// Events are neither dropped nor sent: after 30 seconds the one event is still counted as held.
TEST(AnalyticsGateway, WhenTheServiceNeverStartsEventsAreHeldForGood) {
  ServicesSetup setup;
  setup.remoteUnavailable = true;
  ServicesWorld sw(setup);
  sw.events->LogFirebaseEvent("Level_x", {{"state", "start"}});
  sw.test().StepSeconds(30);
  EXPECT_TRUE(sw.world().log().Contains("FirebaseInitFalse"));
  EXPECT_FALSE(sw.remote->IsFetchComplete());
  EXPECT_EQ(sw.events->heldEventCount(), 1u);
  EXPECT_TRUE(sw.Lines("analytics.jsonl").empty());
}

// Off in the first run (nothing sent, nothing remembered), on in the second (sent), and not
// again in the third.
TEST(AnalyticsGateway, TheFirstOpenEventGoesOutOncePerInstallation) {
  ServicesSetup setup;
  setup.analyticsOn = false;
  ServicesWorld sw(setup);
  sw.test().Step(5);
  EXPECT_TRUE(sw.Lines("attribution.jsonl").empty());
  // The stored flag stays 0 when nothing was sent, which is what leaves the report due for the
  // next run.
  EXPECT_EQ(sw.world().prefs().GetInt("FirstOpenEvent", 0), 0);

  // The changed setup takes effect with the restart, which keeps the stored preferences and the
  // output files.
  sw.setup().analyticsOn = true;
  sw.Restart();
  sw.test().Step(5);
  EXPECT_EQ(sw.EventNames("attribution.jsonl"), std::vector<std::string>{"first_open_id"});
  EXPECT_EQ(sw.world().prefs().GetInt("FirstOpenEvent", 0), 1);
  EXPECT_TRUE(sw.world().log().Contains("LogFirstOpenEvent first_open_id"));

  sw.Restart();
  sw.test().Step(5);
  EXPECT_TRUE(sw.world().log().Contains("LogFirstEvent"));
  // Neither log text contains the other, so the two checks tell the repeat path from the sending
  // path.
  EXPECT_FALSE(sw.world().log().Contains("LogFirstOpenEvent"));
  // The one line is still that of the second run.
  EXPECT_EQ(sw.Lines("attribution.jsonl").size(), 1u);
}

TEST(AnalyticsGateway, WithoutAnIdentifierTheFirstOpenEventIsNotSentAndStaysDue) {
  ServicesWorld sw;
  // Cleared before the first frame, since the report is made once frames run.
  sw.events->AdjustFirstOpenEventId.clear();
  sw.test().Step(5);
  EXPECT_TRUE(sw.world().log().Contains("no AdjustFirstOpenEventId is authored"));
  EXPECT_TRUE(sw.Lines("attribution.jsonl").empty());
  EXPECT_EQ(sw.world().prefs().GetInt("FirstOpenEvent", 0), 0);
}

// Nine calls give eight analytics events and one attribution event. No frame is stepped, so
// everything checked here was sent directly by the calls.
TEST(AnalyticsGateway, AdGatewayCallsSendTheirEvents) {
  ServicesWorld sw;
  auto* ev = sw.events;
  // With the gate open, events go out although the remote configuration has not completed;
  // otherwise they would be held as in the first test.
  ev->sendGate = [] { return true; };
  ev->adsCountryCode = [] { return std::string("NO"); };
  // The second value, "exact", appears in neither of the expected payloads.
  API::LogEvent::AdInfo ad{0.0125, "exact", "TestNetwork", "unit-7", "win_x2", "REWARDED"};
  ev->OnCallShowInterstitialAds(true, "home_play");
  ev->OnCallShowRewardedVideoAds(false, "revive");
  ev->OnInterstitialNumReach(3);
  ev->OnRewardedVideoNumReach(3);
  ev->OnApplovinAdsRevenuePaid(ad);
  ev->OnApplovinAdsRevenueAdjust(ad);
  ev->OnLevelStartLogEvent("Cozy House");
  ev->OnLevelCompleteLogEvent("cozy");
  ev->OnUseItemLog("Speed", "cozy");

  // In the order of the calls above. OnApplovinAdsRevenueAdjust has no row because it writes to
  // the attribution file. Flags are sent as the texts "True" and "False", counts as numbers, and
  // an event without parameters has null.
  const std::pair<const char*, const char*> expected[] = {
      {"show_interstitial_ads", R"({"has_ads":"True","placement":"home_play"})"},
      {"show_rewarded_ads", R"({"has_ads":"False","placement":"revive"})"},
      {"impdau_inter_passed", R"({"ImpdauPassed":3})"},
      {"impdau_reward_passed", R"({"ImpdauPassed":3})"},
      {"ad_impression", R"({"ad_platform":"Applovin","ad_source":"TestNetwork","ad_unit_name":"unit-7",)"
                        R"("currency":"USD","value":0.0125,"placement":"win_x2","country_code":"NO","ad_format":"REWARDED"})"},
      {"level_cozy_house_start", "null"},
      {"level_cozy_complete", "null"},
      {"use_speed_level_cozy", "null"},
  };
  auto lines = sw.Lines("analytics.jsonl");
  // Must stop the test on a mismatch, because the loop indexes expected by the number of lines.
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["event"], expected[i].first);
    EXPECT_EQ(lines[i]["params"].dump(), expected[i].second) << expected[i].first;
  }
  auto adjust = sw.Lines("attribution.jsonl");
  ASSERT_EQ(adjust.size(), 1u);  // no frame has run, so the first-open report is still waiting
  EXPECT_EQ(adjust[0]["event"], "ad_revenue");
  EXPECT_EQ(adjust[0]["params"].dump(), R"({"source":"applovin_max_sdk","revenue":0.0125,"currency":"USD",)"
                                        R"("network":"TestNetwork","ad_unit":"unit-7","placement":"win_x2"})");
  EXPECT_TRUE(sw.world().log().Contains("FirebaseRevenue "));
  EXPECT_TRUE(sw.world().log().Contains("AdjustRevenue "));
}

// Logging ends up on only when it was on before and the debug switch is on. The third case is the
// command line's: logging already off stays off although the switch is on.
TEST(AnalyticsGateway, TheDebugSwitchSilencesTheGameButNeverOverridesTheCommandLine) {
  struct Case {
    bool useDebug, logOnBefore, logOnAfter;
  };
  for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    eng::test::TestWorld tw;
    // Set before the component exists, so the manager meets the state it would find at startup.
    tw->log().SetEnabled(c.logOnBefore);
    tw->BeginBatch();
    auto* ev = tw->CreateGameObject("Analytics")->AddComponent<API::LogEvent::LogEventManager>();
    // Set inside the batch, so the value is in place by the time EndBatch is called.
    ev->IsUseDebug = c.useDebug;
    tw->EndBatch();
    // A failure prints the two flags as digits: 10 means the switch was on and logging was off.
    EXPECT_EQ(tw->log().enabled(), c.logOnAfter) << c.useDebug << c.logOnBefore;
  }
}

}  // namespace
