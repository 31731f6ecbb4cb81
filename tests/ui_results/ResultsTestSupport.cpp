/*
 * Brings a test world to a known starting point and reads back what the result screens did. The
 * boot, match and ad helpers step the world until a condition holds and return false on failed
 * setup or timeout, so callers assert on them.
 */
#include "ResultsTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/api/AdManager.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/home/LoadingPanelControllerTolvik.h"

namespace resultstest {

// An active object under an inactive parent counts as hidden, and so does null.
bool Shown(const eng::GameObject* go) { return go && go->activeInHierarchy(); }

bool BootPastLoading(matchtest::MatchWorld& mw) {
  if (!mw.Boot()) return false;
  if (!mw.test().StepUntil([] { return !LoadingPanelControllerTolvik::isOn; }, 8)) return false;
  mw.test().Step(2);
  return true;
}

bool PlayMatch(matchtest::MatchWorld& mw, int mapIndex, Team role) {
  if (!mw.StartMatch(mapIndex, role)) return false;
  bool playing = false;
  const int token = mw.gm->StartGame.Add([&playing] { playing = true; });
  const bool ok = mw.test().StepUntil([&] { return playing; }, 30);
  // The handler captures a local by reference, so it is removed before returning, even after a
  // timeout.
  mw.gm->StartGame.Remove(token);
  return ok;
}

bool AddAds(matchtest::MatchWorld& mw, sdk::ads::Viewer viewer) {
  auto* sim = mw.world().GetService<sdk::ads::AdsSimulator>();
  if (!sim) return false;
  sdk::ads::AdsSimulatorConfig cfg = sim->config();
  cfg.initLatency = 0.1;
  cfg.viewer = viewer;
  // Shorter than the 1 s duration below, so a CloseEarly viewer leaves before the video ends.
  cfg.closeEarlyAfter = 0.3;
  cfg.fullscreenPausesApp = false;
  for (auto* f : {&cfg.rewarded, &cfg.interstitial}) {
    f->fillRate = 1;
    f->displayFailRate = 0;
    f->minLatency = f->maxLatency = 0.2;
    f->duration = 1;
  }
  // Set before the manager exists, so its first requests already meet these values.
  sim->SetConfig(cfg);
  if (!mw.world().Instantiate("Prefabs/Managers/AdManager")) return false;
  auto* ads = API::Ads::AdManager::Ins;
  return ads && mw.test().StepUntil([&] { return ads->IsRewardVideoAvailable(); }, 10);
}

std::vector<std::string> EventsStartingWith(matchtest::MatchWorld& mw, const std::string& prefix) {
  std::vector<std::string> out;
  // Searching back from position 0 matches only at the start: "reward_level" also accepts longer
  // names beginning with it.
  for (const std::string& e : mw.Events())
    if (e.rfind("LogEvent " + prefix, 0) == 0) out.push_back(e);
  return out;
}

PrizeDataTolvik Prize(PrizeTypeTolvik type, std::string value, std::string icon) {
  PrizeDataTolvik p;
  p.Type = type;
  p.Value = std::move(value);
  p.Icon = AssetRef(std::move(icon));
  return p;
}

}  // namespace resultstest
