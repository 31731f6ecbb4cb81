// Whole matches headless with the shipped bots on every map, the player in each role played
// by a small stand-in for its input: as a hider it disguises at the start of the hunt and
// then hops (teleports) to the nearest item every few seconds and to a gate once they open;
// as a seeker it stands at its start point and swings now and then. Each match must end in
// a win or a loss with counts that agree with what happened, no hiding spot may be lost or
// held twice at any moment, and everything the pool lent is back after the match is left.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "BotTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/characters/BaseCharacterMoveControllerTolvik.h"
#include "game/characters/bots/HiderBotControllerTolvik.h"
#include "game/characters/bots/SeekerBotControllerTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

using namespace bottest;

namespace {

constexpr double kHopEvery = 5;   // seconds between the hider stand-in's hops
constexpr double kSwingEvery = 2;  // seconds between the seeker stand-in's swings

// The hiding spots of the map as it was filled: every spot no room object stands on.
std::multiset<std::pair<int, int>> HidingSpots(MapControllerTolvik* map) {
  std::multiset<std::pair<int, int>> out;
  for (auto* room : map->rooms)
    for (size_t i = 0; i < room->inRoomItemPos.size(); ++i) {
      bool object = false;
      for (auto& e : room->inRoomCharacter)
        object = object || (!dynamic_cast<BaseCharacterControllerTolvik*>(e.ObjectController) &&
                            eng::Vector3::Distance(e.ObjectController->transform()->position(),
                                                   room->inRoomItemPos[i]->position()) < 0.01f);
      if (!object) out.insert({room->roomId, static_cast<int>(i)});
    }
  return out;
}

struct Outcome {
  bool win = false;
  double seconds = 0;
  int deadBots = 0, escapedBots = 0, itemsTaken = 0;
};

class WholeMatch : public ::testing::TestWithParam<std::tuple<int, Team>> {};

}  // namespace

TEST_P(WholeMatch, EndsWithConsistentCountsKeepsEverySpotAndGivesThePoolBack) {
  const auto [mapIndex, role] = GetParam();
  BotMatch m(500 + static_cast<uint64_t>(mapIndex) * 2 + (role == Team::Hider ? 1 : 0));
  ASSERT_TRUE(m.Start(mapIndex, role)) << m.LogTail();
  const MapDataTolvik& row = *m.gm()->CurMapData();
  SCOPED_TRACE(row.MapName + (role == Team::Hider ? " as hider" : " as seeker"));
  GameManagerTolvik* gm = m.gm();
  PlayerControllerTolvik* player = m.player;

  // The map's hiding spots, free or held, are the same set for the whole match.
  const auto spots = HidingSpots(m.map());
  ASSERT_GT(spots.size(), static_cast<size_t>(row.NumHider)) << "fewer hiding spots than hider bots";
  auto checkSpots = [&] {
    auto held = m.ReservedSpots();
    std::set<std::pair<int, int>> distinct(held.begin(), held.end());
    ASSERT_EQ(distinct.size(), held.size()) << "a spot is held by two bots";
    auto all = m.FreeSpots();
    for (auto& s : held) {
      ASSERT_EQ(all.count(s), 0u) << "spot " << s.first << "/" << s.second << " is held and free at once";
      all.insert(s);
    }
    ASSERT_EQ(all, spots) << "a hiding spot was lost or appeared twice";
  };

  ASSERT_TRUE(m.UntilHunt());
  if (role == Team::Hider) player->Transform();
  const int items = row.NumItemCollect;
  double nextAct = kHopEvery, t = 0;
  const double limit = row.PlayTime + 30;
  while (gm->CurState != GameState::End && t < limit) {
    m.test().Step(30);
    t += 0.5;
    checkSpots();
    if (HasFatalFailure()) return;
    if (t < nextAct || player->isDead) continue;
    if (role == Team::Hider) {
      nextAct = t + kHopEvery;
      eng::Vector3 at = player->transform()->position();
      if (auto* item = gm->GetItemClosestToCollect(at)) player->TeleportToStartPos(item->transform()->position());
      else if (auto* gate = gm->GetGateController(at)) player->TeleportToStartPos(gate->transform()->position());
    } else {
      nextAct = t + kSwingEvery;
      player->Attack();
    }
  }
  ASSERT_EQ(gm->CurState, GameState::End) << "the match did not end";

  Outcome o;
  o.seconds = row.PlayTime - gm->gameplayTime;
  o.win = m.mw().Opened("LosePopup") == 0;
  for (auto* h : m.Hiders()) {
    o.deadBots += h->isDead ? 1 : 0;
    o.escapedBots += h->isGoThroughtGate ? 1 : 0;
  }
  o.itemsTaken = items - static_cast<int>(gm->collectItem.size());
  // A hider player out of the match: found, or through a gate (a win before the time is up).
  const bool playerFound = role == Team::Hider && player->isDead;
  const bool playerEscaped = role == Team::Hider && o.win && gm->gameplayTime > 0;
  std::printf("[ scenario ] %-16s %-6s %-4s after %3.0f s: %d of %d bots found, %d escaped, %d items, %d kills\n",
              row.MapName.c_str(), role == Team::Hider ? "hider" : "seeker", o.win ? "win" : "loss", o.seconds,
              o.deadBots, row.NumHider, o.escapedBots, o.itemsTaken, role == Team::Seeker ? gm->curCollectedItem : 0);

  // The counts agree with what happened.
  EXPECT_EQ(gm->numHiders, row.NumHider + (role == Team::Hider ? 1 : 0));
  EXPECT_EQ(gm->numSeekers, row.NumSeeker + (role == Team::Seeker ? 1 : 0));
  EXPECT_EQ(gm->curNumHiders, gm->numHiders - o.deadBots - o.escapedBots - (playerFound ? 1 : 0) - (playerEscaped ? 1 : 0));
  EXPECT_GE(o.itemsTaken, 0);
  EXPECT_LE(o.itemsTaken, items);
  if (role == Team::Hider) {
    EXPECT_EQ(gm->curCollectedItem, o.itemsTaken);
    EXPECT_EQ(gm->openGate.size(), o.itemsTaken >= items ? static_cast<size_t>(row.NumGate) : 0u);
    if (o.win) EXPECT_FALSE(playerFound);
    else EXPECT_TRUE(playerFound) << "a hider loses only when found";
    if (playerEscaped) EXPECT_EQ(gm->openGate.size(), static_cast<size_t>(row.NumGate)) << "escaped through a gate that is not open";
  } else {
    EXPECT_LE(gm->curCollectedItem, o.deadBots) << "kills by the player are among the bots found";
    if (o.win) EXPECT_TRUE(gm->curNumHiders <= 0 || gm->curCollectedItem >= row.NumNeedKill);
    else EXPECT_EQ(gm->gameplayTime, 0) << "a seeker loses only when the time runs out";
    EXPECT_EQ(o.escapedBots, 0) << "no gate opens in a seeker match";
  }

  // Leaving the match gives every lent object back.
  gm->OnLeaveGame();
  m.test().Step(2);
  for (size_t kind = 0; kind < m.mw().pool->objectsPool.size(); ++kind)
    for (auto* ob : m.mw().pool->objectsPool[kind])
      EXPECT_FALSE(ob->gameObject()->activeSelf()) << "pool kind " << kind << " still has " << ob->gameObject()->name() << " out";
}

INSTANTIATE_TEST_SUITE_P(EveryMapBothRoles, WholeMatch,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3, 4), ::testing::Values(Team::Hider, Team::Seeker)),
                         [](const auto& info) {
                           return "Map" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == Team::Hider ? "Hider" : "Seeker");
                         });
