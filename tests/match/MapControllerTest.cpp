// The map: room look-ups, free spots across rooms, and the seeker bots' choice of the room
// to search next (the lean toward the player hider's room, the refused empty room).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

using namespace matchtest;

namespace {

// A map of `n` rooms with ids 0 … n-1, each holding one room object (a target) and two
// free spots, unless listed in `empty`.
struct SmallMap {
  explicit SmallMap(MatchWorld& mw, int n, std::set<int> empty = {}) : w(mw.world()) {
    map = w.CreateGameObject("Map")->AddComponent<MapControllerTolvik>();
    for (int i = 0; i < n; ++i) {
      auto* go = w.CreateGameObject("Room" + std::to_string(i), map->transform());
      go->transform()->SetPosition({10.0f * i, 0, 0});
      auto* r = go->AddComponent<RoomControllerTolvik>();
      r->roomId = i;
      for (int s = 0; s < 2; ++s) {
        auto* spot = w.CreateGameObject("Spot", go->transform());
        spot->transform()->SetLocalPosition({float(s), 0, 0});
        r->inRoomItemPos.push_back(spot->transform());
      }
      r->avalablePos = {0, 1};
      if (!empty.count(i)) r->AddObject(w.CreateGameObject("Thing")->AddComponent<BaseObjectControllerTolvik>());
      map->rooms.push_back(r);
    }
    map->startRoom = map->rooms[0];
  }
  eng::World& w;
  MapControllerTolvik* map = nullptr;
};

std::map<int, int> Draws(MapControllerTolvik* map, Team team, int preRoom, int n) {
  std::map<int, int> count;
  for (int i = 0; i < n; ++i) {
    RoomControllerTolvik* r = map->GetRandomTargetRoom(team, preRoom);
    count[r ? r->roomId : -1]++;
  }
  return count;
}

}  // namespace

TEST(MapRooms, LookupsAndSpotProtocolThroughTheMap) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  SmallMap m(mw, 3);
  EXPECT_EQ(m.map->GetRoom(2), m.map->rooms[2]);
  EXPECT_EQ(m.map->GetRoom(9), nullptr);
  EXPECT_EQ(m.map->GetStartRoom(), m.map->rooms[0]);

  BotHiderMoveData d{1, 1, {}};
  EXPECT_TRUE(m.map->CheckPosStillAvalable(d));
  m.map->OnHiderBotReachPos(d);
  EXPECT_FALSE(m.map->CheckPosStillAvalable(d));
  EXPECT_TRUE(m.map->rooms[1]->IsPosStillAvalable(0)) << "only the reached spot is taken";
  m.map->SetPosAvalable(d);
  EXPECT_TRUE(m.map->CheckPosStillAvalable(d));
}

TEST(MapRooms, RandomHiderSpotComesFromRoomsWithFreeSpotsAndNoneWhenAllAreTaken) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  SmallMap m(mw, 4);
  for (int i : {0, 1, 3}) m.map->rooms[static_cast<size_t>(i)]->avalablePos.clear();
  for (int i = 0; i < 40; ++i) {
    auto d = m.map->GetRandomHiderBotPos();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->RoomId, 2);
  }
  m.map->rooms[2]->avalablePos.clear();
  EXPECT_FALSE(m.map->GetRandomHiderBotPos().has_value()) << "a full map answers none instead of searching forever";
}

// With the player hider in room 2 and a bot coming from room 5, 30 % of the draws go to the
// player's room outright and the rest are uniform over the six rooms: 0.3 + 0.7 / 6.
TEST(MapTargets, LeanTowardThePlayerHidersRoom) {
  MatchWorld mw(11);
  ASSERT_TRUE(mw.Boot());
  SmallMap m(mw, 6);
  mw.gm->SetupPlayerRole(Team::Hider, false);
  mw.player->curInRoom = m.map->rooms[2];
  const int n = 20000;
  auto count = Draws(m.map, Team::Hider, 5, n);
  EXPECT_NEAR(count[2] / double(n), 0.3 + 0.7 / 6, 0.015);
  for (int r : {0, 1, 3, 4, 5}) EXPECT_NEAR(count[r] / double(n), 0.7 / 6, 0.015) << "room " << r;

  // Coming from the player's own room: no lean.
  auto same = Draws(m.map, Team::Hider, 2, n);
  for (int r = 0; r < 6; ++r) EXPECT_NEAR(same[r] / double(n), 1.0 / 6, 0.015) << "room " << r;

  // A seeker player: uniform, the player's room plays no part.
  mw.gm->SetupPlayerRole(Team::Seeker, false);
  auto seeker = Draws(m.map, Team::Seeker, 5, n);
  for (int r = 0; r < 6; ++r) EXPECT_NEAR(seeker[r] / double(n), 1.0 / 6, 0.015) << "room " << r;
}

TEST(MapTargets, TheEmptyPreviousRoomIsRefusedButANonEmptyOneIsNot) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  SmallMap m(mw, 4, {1});
  mw.gm->SetupPlayerRole(Team::Hider, false);
  mw.player->curInRoom = m.map->rooms[1];
  // From the empty room 1, where the player stands: never room 1 again.
  auto fromEmpty = Draws(m.map, Team::Hider, 1, 3000);
  EXPECT_EQ(fromEmpty.count(1), 0u);
  EXPECT_EQ(fromEmpty.size(), 3u);
  // From room 3 (not empty), it may be drawn again; the empty room 1 may be drawn too,
  // because it is not the previous room.
  mw.player->curInRoom = m.map->rooms[0];
  auto fromFull = Draws(m.map, Team::Hider, 3, 3000);
  EXPECT_GT(fromFull[3], 0);
  EXPECT_GT(fromFull[1], 0);
}

TEST(MapTargets, PlayerHiderInNoRoomSometimesLeavesTheBotWithoutTarget) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  SmallMap m(mw, 3);
  mw.gm->SetupPlayerRole(Team::Hider, false);
  mw.player->curInRoom = nullptr;
  auto count = Draws(m.map, Team::Hider, 0, 5000);
  EXPECT_NEAR(count[-1] / 5000.0, 0.3, 0.03);
}

TEST(MapContent, AMapWithoutSpawnPointsDoesNotLoad) {
  namespace fs = std::filesystem;
  MatchWorld mw;
  eng::World& w = mw.world();
  fs::path root = fs::temp_directory_path() / ("hs-map-points-" + std::to_string(::getpid()));
  fs::create_directories(root / "Prefabs");
  std::ofstream(root / "Prefabs" / "NoStarts.json") << R"({"root": {"name": "Map", "children": [{"name": "P"}],
      "components": [{"type": "MapControllerTolvik", "SpawnSeekerPos": ["P"], "SpawnHiderPos": ["P"]}]}})";
  w.resources().AddRoot(root, true);
  EXPECT_EQ(w.Instantiate("Prefabs/NoStarts"), nullptr);  // spawning would index an empty list
  EXPECT_TRUE(w.log().Contains("Prefabs/NoStarts.json: /root/components/0/StartSeekerPos: expected at least one spawn point"));
  fs::remove_all(root);
}
