#pragma once
// A match world with the real player character, the shipped HUD and role templates, and
// (optionally) the ad manager on the ad stand-in with a chosen viewer.
#include <optional>
#include <string>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/api/AdManager.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "sdk/ads/AdsSimulator.h"

namespace hudtest {

inline constexpr int kHouse = 0;  // row 0 of content/Data/MapDatabase.json

struct HudWorld {
  // Past the tutorial, so the role popup opens.
  explicit HudWorld(uint64_t seed, std::optional<sdk::ads::Viewer> viewer = std::nullopt, double videoSeconds = 1)
      : mw(seed, TutorialSteps::Done) {
    if (viewer) {
      auto* sim = mw.world().GetService<sdk::ads::AdsSimulator>();
      sdk::ads::AdsSimulatorConfig cfg = sim->config();
      cfg.initLatency = 0.1;
      cfg.viewer = *viewer;
      cfg.closeEarlyAfter = 0.3;
      cfg.fullscreenPausesApp = false;  // the match runs on behind the video, as the popup's countdown does
      cfg.rewarded.fillRate = 1;
      cfg.rewarded.displayFailRate = 0;
      cfg.rewarded.minLatency = cfg.rewarded.maxLatency = 0.1;
      cfg.rewarded.duration = videoSeconds;
      cfg.endCardSeconds = 0.1;
      sim->SetConfig(cfg);
      mw.world().Instantiate("Prefabs/Managers/AdManager");
    }
    player = mw.world().Instantiate("Prefabs/Characters/Player")->GetComponent<PlayerControllerTolvik>();
    mw.gm->player = player;
  }
  // Waits until a video can be shown (the ad manager loads its first one).
  bool VideoReady() {
    auto* ads = API::Ads::AdManager::Ins;
    return ads && mw.test().StepUntil([ads] { return ads->IsRewardVideoAvailable(); }, 10);
  }
  template <class T>
  T* Screen(const std::string& name) {
    auto it = mw.canvas->LoadedUI.find(name);
    return it == mw.canvas->LoadedUI.end() ? nullptr : dynamic_cast<T*>(it->second);
  }
  // Analytics lines of the event `name` (lower case, as they go out).
  int EventCount(const std::string& name) {
    int n = 0;
    const std::string head = "LogEvent " + name;
    for (const std::string& e : mw.Events())
      if (e == head || e.rfind(head + " ", 0) == 0) ++n;
    return n;
  }
  std::string LastEvent(const std::string& name) {
    std::string last;
    const std::string head = "LogEvent " + name;
    for (const std::string& e : mw.Events())
      if (e == head || e.rfind(head + " ", 0) == 0) last = e;
    return last;
  }

  matchtest::MatchWorld mw;
  PlayerControllerTolvik* player = nullptr;
};

inline bool Shown(const eng::GameObject* go) { return go && go->activeInHierarchy(); }
inline bool Shown(const eng::Component* c) { return c && Shown(c->gameObject()); }

}  // namespace hudtest
