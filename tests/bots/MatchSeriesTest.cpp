// Several matches in a row in one process, with the shipped bots, alternating maps and
// roles: nothing of one match is left in the next (collected items and kills, gates, the
// bot names, the collectible kind), and the events the HUD listens to report each match's
// own course: items collected, a hider found on a kill, a gate escape, a revival, and the
// end of the match on a loss.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BotTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/characters/BaseCharacterMoveControllerTolvik.h"
#include "game/characters/bots/HiderBotControllerTolvik.h"
#include "game/characters/bots/SeekerBotControllerTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/BotDatabaseTolvik.h"
#include "game/data/CollectItemDatabaseTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "engine/render/TextMesh.h"

using namespace bottest;

namespace {

constexpr int kSchool = 1;

// What the HUD hears from the match controller during one match.
struct HudLog {
  std::vector<std::pair<int, int>> itemCollected, hiderFound;
  int endGames = 0;
};

int ActiveGates(PoolManagerTolvik* pool) {
  int n = 0;
  for (auto* g : pool->objectsPool[PoolManagerTolvik::GatePoolId]) n += g->gameObject()->activeSelf() ? 1 : 0;
  return n;
}

}  // namespace

TEST(MatchSeries, NothingCarriesOverFromOneMatchToTheNextAndTheHudHearsEachMatch) {
  BotMatch m(77);
  GameManagerTolvik* gm = m.gm();
  HudLog hud;
  gm->OnItemCollected.Add([&](int a, int b) { hud.itemCollected.push_back({a, b}); });
  gm->OnHiderFound.Add([&](int a, int b) { hud.hiderFound.push_back({a, b}); });
  gm->EndGame.Add([&] { ++hud.endGames; });

  std::set<std::string> kinds;
  struct Match {
    int map;
    Team role;
  };
  const Match series[] = {{kHouse, Team::Hider}, {kSchool, Team::Seeker}, {kHouse, Team::Hider}, {kSchool, Team::Seeker},
                          {kHouse, Team::Hider}};
  int played = 0;
  for (const Match& match : series) {
    SCOPED_TRACE("match " + std::to_string(played + 1));
    hud = {};
    ASSERT_TRUE(m.Start(match.map, match.role)) << m.LogTail();
    const MapDataTolvik& row = *gm->CurMapData();
    const int rows = static_cast<int>(StaticDataManagerTolvik::Ins->BotData->Data.size());
    const int bots = row.NumHider + row.NumSeeker;

    // Bot names: the full list again, each name given once.
    EXPECT_EQ(static_cast<int>(gm->canUseBotData.size()), rows - bots) << "the names of the last match came back";
    std::set<std::string> names;
    for (auto* h : m.Hiders()) names.insert(h->playerName->text());
    for (auto* s : m.Seekers()) names.insert(s->playerName->text());
    EXPECT_EQ(static_cast<int>(names.size()), bots) << "a name given twice";

    // Items, kills and gates start over.
    EXPECT_EQ(gm->curCollectedItem, 0);
    EXPECT_TRUE(gm->openGate.empty());
    EXPECT_EQ(ActiveGates(m.mw().pool), 0) << "a gate of the last match still stands";
    ASSERT_FALSE(hud.itemCollected.empty());
    EXPECT_EQ(hud.itemCollected.back(), std::make_pair(0, match.role == Team::Hider ? row.NumItemCollect : row.NumNeedKill));
    ASSERT_TRUE(gm->curCollectItem);
    kinds.insert(gm->curCollectItem->ItemName);

    ASSERT_TRUE(m.UntilHunt());
    EXPECT_EQ(gm->collectItem.size(), static_cast<size_t>(row.NumItemCollect));
    // The bots stand still from here: the test plays the match's course itself.
    for (auto* s : m.Seekers()) s->isPlaying = false;
    for (auto* h : m.Hiders()) h->isPlaying = false;
    const int inPlay = gm->curNumHiders;

    if (match.role == Team::Hider) {
      // Every item collected: progress 1 … n, then the gates open.
      hud.itemCollected.clear();
      for (auto* item : std::vector<CollectItemControllerTolvik*>(gm->collectItem)) gm->OnItemCollect(item);
      ASSERT_EQ(static_cast<int>(hud.itemCollected.size()), row.NumItemCollect);
      for (int i = 0; i < row.NumItemCollect; ++i)
        EXPECT_EQ(hud.itemCollected[static_cast<size_t>(i)], std::make_pair(i + 1, row.NumItemCollect));
      EXPECT_EQ(gm->openGate.size(), static_cast<size_t>(row.NumGate));
      EXPECT_EQ(ActiveGates(m.mw().pool), row.NumGate);

      // A bot walks through a gate: one hider fewer.
      m.test().Step(40);  // the gates have fallen into place
      HiderBotControllerTolvik* runner = nullptr;
      for (auto* h : m.Hiders())
        if (!h->isGoThroughtGate && !runner) runner = h;
      ASSERT_NE(runner, nullptr);
      const int before = gm->curNumHiders;
      hud.hiderFound.clear();
      runner->moveController->Teleport(gm->openGate[0]->transform()->position());
      ASSERT_TRUE(m.test().StepUntil([&] { return runner->isGoThroughtGate; }, 3));
      ASSERT_FALSE(hud.hiderFound.empty());
      EXPECT_EQ(hud.hiderFound.back().first, before - 1) << "the escape";

      // The player is found: a loss, then a revival brings it back.
      hud.hiderFound.clear();
      const int endsBefore = hud.endGames;
      m.player->OnHit(false);
      ASSERT_EQ(gm->CurState, GameState::End);
      EXPECT_EQ(hud.endGames, endsBefore + 1) << "the end of the match on a loss";
      ASSERT_EQ(hud.hiderFound.size(), 1u);
      EXPECT_EQ(hud.hiderFound[0].first, gm->curNumHiders);
      gm->Revival();
      ASSERT_EQ(hud.hiderFound.size(), 2u);
      EXPECT_EQ(hud.hiderFound[1].first, hud.hiderFound[0].first + 1) << "the revival";
      EXPECT_EQ(gm->CurState, GameState::Playing);
    } else {
      // A kill by the player: a hider found and one kill of the target.
      hud.hiderFound.clear();
      hud.itemCollected.clear();
      m.Hiders()[0]->OnHit(true);
      ASSERT_EQ(hud.hiderFound.size(), 1u);
      EXPECT_EQ(hud.hiderFound[0], std::make_pair(inPlay - 1, row.NumSeeker + 1));
      ASSERT_EQ(hud.itemCollected.size(), 1u);
      EXPECT_EQ(hud.itemCollected[0], std::make_pair(1, row.NumNeedKill));
      // The time runs out: a loss.
      const int endsBefore = hud.endGames;
      gm->gameplayTime = 1;
      ASSERT_TRUE(m.test().StepUntil([&] { return gm->CurState == GameState::End; }, 3));
      EXPECT_EQ(hud.endGames, endsBefore + 1);
      EXPECT_GE(m.mw().Opened("LosePopup"), 1);
    }
    gm->OnLeaveGame();
    m.test().Step(2);
    ++played;
  }
  EXPECT_EQ(played, 5);
  EXPECT_GE(kinds.size(), 2u) << "every match draws its collectible kind";
}

// A seeker is counted once its bot exists: with no seeker template in the pool the match
// has only the player seeker, and the HUD hears that.
TEST(MatchCounts, SeekersAreCountedOnlyOnceTheirBotsExist) {
  matchtest::MatchWorld mw(78);
  mw.pool->poolObjectPrefabs[PoolManagerTolvik::SeekerBotPoolId] = {};
  ASSERT_TRUE(mw.Boot());
  std::vector<int> seekersHeard;
  mw.gm->OnHiderFound.Add([&](int, int seekers) { seekersHeard.push_back(seekers); });
  mw.gm->fixedRole = Team::Seeker;
  mw.gm->OnPlayButtonClick(kHouse);
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.player->roleSetups == 1; }, 30));
  EXPECT_TRUE(mw.SeekerBots().empty());
  EXPECT_EQ(mw.gm->numSeekers, 1) << "the player only";
  ASSERT_FALSE(seekersHeard.empty());
  EXPECT_EQ(seekersHeard.back(), 1);
  for (int s : seekersHeard) EXPECT_LE(s, 1) << "a seeker that never spawned was reported";
}
