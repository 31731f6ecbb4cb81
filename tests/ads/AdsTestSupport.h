#pragma once
// A headless world with the ad stand-in, analytics and one ad manager. The stand-in
// answers loads after a fixed latency and fills every request unless a test says
// otherwise; simulated viewers watch to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "game/api/AdManager.h"
#include "game/api/LogEventManager.h"
#include "sdk/ads/AdsSimulator.h"

namespace adstest {

using API::Ads::AdManager;
using API::Ads::AdsRemoteSetting;
using sdk::ads::AdFormat;
using sdk::ads::AdsSimulatorConfig;

inline AdsSimulatorConfig FastConfig() {
  AdsSimulatorConfig c;
  c.initLatency = 0.1;
  c.viewer = sdk::ads::Viewer::Watch;
  c.endCardSeconds = 0.2;
  c.clickAwaySeconds = 0;
  for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
    auto& s = c.Of(f);
    s.fillRate = 1;
    s.minLatency = s.maxLatency = 0.25;
    s.displayFailRate = 0;
    s.duration = 1;
    s.closeButtonDelay = 0;
  }
  return c;
}

class AdsWorld {
 public:
  using Tweak = std::function<void(AdsSimulatorConfig&)>;
  using Author = std::function<void(AdManager&)>;

  explicit AdsWorld(Tweak tweak = {}, Author author = {}, bool withAnalytics = true)
      : config_(Configure(tweak)),
        author_(std::move(author)),
        withAnalytics_(withAnalytics),
        tw_({}, [this](eng::World& w) {
          sdk::ads::RegisterAdsSdkModule(w, config_);
          API::LogEvent::RegisterLogEventManager(w);
          API::Ads::RegisterAdsModule(w);
        }) {
    Boot();
  }

  eng::test::TestWorld& tw() { return tw_; }
  eng::World& world() { return tw_.world(); }
  sdk::ads::AdsSimulator& sim() { return *world().GetService<sdk::ads::AdsSimulator>(); }
  AdManager& ads() { return *ads_; }
  eng::Prefs& prefs() { return world().prefs(); }

  // A restart over the same data folder (stored keys survive, run state does not).
  void Restart() {
    tw_.Restart();
    Boot();
  }
  // Runs until the SDK has initialised and the first loads have answered.
  void WaitReady() {
    ASSERT_TRUE(tw_.StepUntil([&] { return ads().IsAdsInited; }, 5));
    tw_.StepSeconds(0.5);
  }
  void Seconds(double s) { tw_.StepSeconds(s); }
  void Frame(int n = 1) { tw_.Step(n); }
  bool StepUntil(const std::function<bool()>& p, double max = 30) { return tw_.StepUntil(p, max); }

  // Log lines that contain `needle`.
  int Count(const std::string& needle) {
    auto& lines = world().log().Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
  }
  bool Showing(AdFormat f) {
    AdFormat on;
    return sim().IsShowing(&on) && on == f;
  }
  int Loads(AdFormat f) {
    for (auto& s : sim().Status())
      if (s.format == f) return s.loads;
    return 0;
  }

 private:
  static AdsSimulatorConfig Configure(const Tweak& t) {
    AdsSimulatorConfig c = FastConfig();
    if (t) t(c);
    return c;
  }
  void Boot() {
    // No remote configuration here: events go out as soon as they are asked for.
    if (withAnalytics_)
      world().CreateGameObject("Analytics")->AddComponent<API::LogEvent::LogEventManager>()->sendGate = [] { return true; };
    eng::GameObject* go = world().CreateGameObject("AdManager");
    go->SetActive(false);
    ads_ = go->AddComponent<AdManager>();
    ads_->androidIdSetting = {"local-test-sdk-key", "banner-unit", "inter-unit", "reward-unit", "appopen-unit"};
    ads_->iosIdSetting = ads_->androidIdSetting;
    if (author_) author_(*ads_);
    go->SetActive(true);
  }

  AdsSimulatorConfig config_;
  Author author_;
  bool withAnalytics_;
  eng::test::TestWorld tw_;
  AdManager* ads_ = nullptr;
};

// The authored record on both platforms.
inline AdsWorld::Author WithSetting(std::function<void(AdsRemoteSetting&)> f) {
  return [f](AdManager& m) {
    f(m.androidSetting);
    f(m.iosSetting);
  };
}

}  // namespace adstest
