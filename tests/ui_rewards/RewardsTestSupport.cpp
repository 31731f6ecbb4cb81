/*
 * Builds the world that the reward popup tests run in, with steps to drive it and ways to read the
 * results. Construction and each restart create the managers; a test then calls Boot, adds ads if
 * it needs videos, opens a popup and lets it settle. Granted prizes are read from the probe held
 * by the canvas manager, and events from the world's log. Managers are reached through their
 * static Ins pointers.
 */
#include "RewardsTestSupport.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Modules.h"
#include "game/api/AdManager.h"
#include "game/api/LogEventManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/rewards/DailyGiftPopupControllerTolvik.h"
#include "game/ui/rewards/LuckySpinPopupControllerTolvik.h"
#include "sdk/ads/AdsSimulator.h"

namespace rewardtest {

void PrizeProbe::Init(const API::UI::UIParams& p) {
  BaseUIMenu::Init(p);
  Opening o;
  // The pointer form of any_cast yields null on a type mismatch, so a missing or differently typed
  // argument leaves the default: no prizes, mode -1. The opening is recorded either way.
  if (!p.empty())
    if (auto* list = std::any_cast<std::vector<PrizeDataTolvik>>(&p[0])) o.prizes = *list;
  if (p.size() > 1)
    if (auto* mode = std::any_cast<int>(&p[1])) o.mode = *mode;
  openings.push_back(o);
}

eng::DateTime At(const char* roundTrip) {
  auto t = eng::DateTime::ParseRoundTrip(roundTrip);
  if (!t) throw std::invalid_argument(std::string("not a round-trip date-time: ") + roundTrip);
  return *t;
}

RewardsWorld::RewardsWorld(const char* now, uint64_t seed) : now_(now), seed_(seed) {
  eng::test::TestWorldOptions o;
  o.seed = seed;
  o.now = now;
  tw_ = std::make_unique<eng::test::TestWorld>(o, [](eng::World& w) {
    eng::ModuleOptions modules;
    modules.nullAudioOutput = true;
    eng::AddModules(w, modules);
    w.registry().Register<PrizeProbe>("PrizeProbe");
    w.resources().AddRoot(HS_UI_REWARDS_FIXTURES, true);
  });
  Build();
}

RewardsWorld::~RewardsWorld() = default;

void RewardsWorld::Build() {
  eng::World& w = world();
  eng::GameObject* data = w.CreateGameObject("Managers");
  data->AddComponent<API::LogEvent::LogEventManager>()->sendGate = [] { return true; };
  data->AddComponent<StaticDataManagerTolvik>();
  data->AddComponent<DynamicDataManagerTolvik>();
  w.Instantiate("Prefabs/Managers/CanvasManager");
  w.Instantiate("Prefabs/Managers/SoundManager");
}

void RewardsWorld::Restart() {
  tw_->Restart();
  // The managers are created anew, so a test has to call Boot again before it uses the profile.
  Build();
}

DynamicDataManagerTolvik& RewardsWorld::profile() { return *DynamicDataManagerTolvik::Ins; }

bool RewardsWorld::Boot() {
  return tw_->StepUntil([] { return DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded; }, 10);
}

bool RewardsWorld::AddAds(bool viewerWatches) {
  auto* sim = world().GetService<sdk::ads::AdsSimulator>();
  if (!sim) return false;
  // Starting from the current settings keeps every field not set below.
  sdk::ads::AdsSimulatorConfig cfg = sim->config();
  cfg.initLatency = 0.1;
  cfg.viewer = viewerWatches ? sdk::ads::Viewer::Watch : sdk::ads::Viewer::CloseEarly;
  // With a duration of 1, a CloseEarly viewer leaves at 0.3, before the video ends.
  cfg.closeEarlyAfter = 0.3;
  // Certain fill, no display failures and equal latency bounds take chance out of the run.
  cfg.rewarded.fillRate = 1;
  cfg.rewarded.displayFailRate = 0;
  cfg.rewarded.minLatency = cfg.rewarded.maxLatency = 0.2;
  cfg.rewarded.duration = 1;
  sim->SetConfig(cfg);
  if (!world().Instantiate("Prefabs/Managers/AdManager")) return false;
  return tw_->StepUntil([] { return API::Ads::AdManager::Ins && API::Ads::AdManager::Ins->IsRewardVideoAvailable(); }, 10);
}

namespace {
template <class T>
T* Open(const char* name) {
  auto* cm = API::UI::CanvasManager::Ins;
  // Null means no canvas manager, nothing opened, or a popup of another type.
  return cm ? dynamic_cast<T*>(cm->OpenUI(name)) : nullptr;
}
}  // namespace

LuckySpinPopupControllerTolvik* RewardsWorld::OpenSpin() {
  return Open<LuckySpinPopupControllerTolvik>(API::UI::UIConfigTolvik::LuckySpin);
}

DailyGiftPopupControllerTolvik* RewardsWorld::OpenDaily() {
  return Open<DailyGiftPopupControllerTolvik>(API::UI::UIConfigTolvik::DailyGift);
}

// A fixed wait of 42 frames at 1/60 s; the popup's own state is not checked.
void RewardsWorld::SettlePopup() { tw_->StepSeconds(0.7); }

std::vector<PrizeProbe::Opening> RewardsWorld::PrizeOpenings() const {
  auto* cm = API::UI::CanvasManager::Ins;
  if (!cm) return {};
  auto it = cm->LoadedUI.find(API::UI::UIConfigTolvik::Prize);
  // A prize popup not loaded yet gives an empty list, as does one that isn't the probe.
  auto* probe = it == cm->LoadedUI.end() ? nullptr : dynamic_cast<PrizeProbe*>(it->second);
  return probe ? probe->openings : std::vector<PrizeProbe::Opening>{};
}

std::vector<std::string> RewardsWorld::Events() const {
  std::vector<std::string> out;
  // Drops whatever precedes the marker: "x LogEvent spin" becomes "LogEvent spin".
  for (const auto& line : tw_->world().log().Lines())
    if (line.find("LogEvent ") != std::string::npos) out.push_back(line.substr(line.find("LogEvent ")));
  return out;
}

}  // namespace rewardtest
