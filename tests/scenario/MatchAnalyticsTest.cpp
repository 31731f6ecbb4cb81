// A whole match, headless, with the analytics and remote-configuration stand-ins in place
// of the test world's immediate events: the events file is readable and holds the match's
// events, sent once the remote configuration completed.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/api/LogEventManager.h"
#include "game/api/RemoteConfigManager.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GameMatchControllerModule.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/remoteconfig/RemoteConfig.h"

using namespace matchtest;

namespace {

TEST(MatchAnalytics, AWholeMatchWritesItsEventsToTheAnalyticsFile) {
  MatchWorld mw(21);
  eng::World& w = mw.world();
  const auto folder = mw.test().dataDir() / "analytics";
  sdk::analytics::RegisterAnalyticsModule(w, {true, folder, 1 << 20, 3});
  sdk::remoteconfig::Settings offline;  // no values file: the fetch fails, the defaults apply
  offline.activatedFile = mw.test().dataDir() / "remoteconfig" / "activated.json";
  sdk::remoteconfig::RegisterRemoteConfigModule(w, offline);
  auto* events = API::LogEvent::LogEventManager::Ins;
  events->sendGate = nullptr;  // wait for the remote configuration, as the game does
  events->AdjustFirstOpenEventId = "first_open";
  auto* rc = w.CreateGameObject("RemoteConfig")->AddComponent<API::RemoteConfig::RemoteConfigManager>();
  rc->RemoteData = {{"trial_skin_first_matches", API::RemoteConfig::RemoteConfigDataType::Bool, "False"}};

  StartMatchWhenReady(w, 0, Team::Hider);
  bool playing = false;
  mw.gm->StartGame.Add([&] { playing = true; });
  ASSERT_TRUE(mw.test().StepUntil([&] { return playing; }, 60));
  mw.gm->gameplayTime = 10;
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.gm->CurState == GameState::End; }, 20));
  mw.test().StepSeconds(3);
  ASSERT_TRUE(rc->IsFetchComplete());
  EXPECT_EQ(events->heldEventCount(), 0u);

  std::ifstream in(folder / "analytics.jsonl");
  ASSERT_TRUE(in) << "no events file in " << folder;
  std::vector<std::string> states;
  size_t lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "not JSON: " << line;
    ASSERT_TRUE(j["time"].is_string() && j["event"].is_string()) << line;
    if (j["event"] == "level_cozy_house") states.push_back(j["params"]["state"].get<std::string>() + ":" +
                                                           j["params"]["role"].get<std::string>());
  }
  EXPECT_GT(lines, 0u);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], "start:hider");
  EXPECT_TRUE(states[1] == "win:hider" || states[1] == "lose:hider") << states[1];
}

}  // namespace
