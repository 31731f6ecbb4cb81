// Every playable map of the catalogue, headless: its scene is the one its MapId names, its
// navmesh builds with the jump in it and reaches every room, every room is filled by the
// counting rule, both teams spawn in full and the hunt begins with the items in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/Navigation.h"
#include "game/characters/BaseCharacterControllerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GameMatchControllerModule.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/RoomControllerTolvik.h"
#include "game/ui/framework/CanvasManager.h"

using namespace matchtest;

namespace {

// MapName -> blueprint name, from the blueprints themselves.
std::map<std::string, std::string> BlueprintNames(eng::World& w) {
  std::map<std::string, std::string> out;
  for (const std::string& path : w.resources().List("Maps", ".json")) {
    auto doc = w.resources().LoadJson(path);
    out[doc->root()["mapName"].AsString()] = doc->root()["name"].AsString();
  }
  return out;
}

class EveryMap : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(EveryMap, LoadsBuildsItsNavmeshFillsItsRoomsAndSpawnsEveryBot) {
  const int index = GetParam();
  MatchWorld mw(100 + index);
  ASSERT_TRUE(mw.Boot());
  const MapDataTolvik& row = StaticDataManagerTolvik::Ins->MapData->Data[static_cast<size_t>(index)];
  SCOPED_TRACE(row.MapName);
  auto names = BlueprintNames(mw.world());
  ASSERT_TRUE(names.count(row.MapName)) << "no blueprint is built for this map";
  ASSERT_LT(row.MapId, static_cast<int>(MapBuildList().size()));
  EXPECT_EQ(MapBuildList()[static_cast<size_t>(row.MapId)], "Scenes/Map" + names[row.MapName]) << "MapId names another scene";

  ASSERT_TRUE(mw.StartMatch(index, Team::Hider, 40));
  MapControllerTolvik* map = mw.map();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->gameObject()->scene()->buildIndex(), row.MapId);
  EXPECT_TRUE(map->mapViewCam->activeSelf() || mw.gm->CurState == GameState::Playing);

  // Navmesh: built, with the jump, and every room reachable from the start room.
  auto* nav = mw.world().GetService<eng::Navigation>();
  ASSERT_NE(nav, nullptr);
  auto mesh = nav->mesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mesh->polygonCount(), 0);
  EXPECT_GE(mesh->linkCount(), 1);
  eng::NavMeshHit start;
  ASSERT_TRUE(nav->SamplePosition(map->SpawnSeekerPos[0]->position(), &start, 1.0f, eng::nav::kAllAreas));
  // Every spot is where a hider bot may be sent: each must be walkable to from the start.
  for (auto* room : map->rooms)
    for (size_t i = 0; i < room->inRoomItemPos.size(); ++i) {
      eng::NavMeshHit hit;
      ASSERT_TRUE(nav->SamplePosition(room->inRoomItemPos[i]->position(), &hit, 1.0f, eng::nav::kAllAreas)) << room->roomName;
      eng::NavMeshPath path;
      ASSERT_TRUE(nav->CalculatePath(start.position, hit.position, eng::nav::kAllAreas, path)) << room->roomName;
      EXPECT_EQ(path.status, eng::nav::PathStatus::Complete)
          << "spot " << i << " of " << room->roomName << " at " << room->inRoomItemPos[i]->position().x << ", "
          << room->inRoomItemPos[i]->position().z << " cannot be walked to";
    }

  // Rooms: floor(n/2) … floor(2n/3) objects each, the other spots free.
  int freeSpots = 0;
  for (auto* room : map->rooms) {
    int n = static_cast<int>(room->inRoomItemPos.size());
    int objects = 0;
    for (auto& e : room->inRoomCharacter)
      if (!dynamic_cast<BaseCharacterControllerTolvik*>(e.ObjectController)) ++objects;
    EXPECT_GE(objects, n / 2) << room->roomName;
    EXPECT_LE(objects, (2 * n) / 3) << room->roomName;
    freeSpots += static_cast<int>(room->avalablePos.size());
  }
  EXPECT_GT(freeSpots, row.NumHider) << "hider bots need more free spots than there are bots";

  // Both teams in full, then the hunt with the items on the map.
  EXPECT_EQ(mw.HiderBots().size(), static_cast<size_t>(row.NumHider));
  EXPECT_EQ(mw.SeekerBots().size(), static_cast<size_t>(row.NumSeeker));
  bool started = false;
  mw.gm->StartGame.Add([&] { started = true; });
  ASSERT_TRUE(mw.test().StepUntil([&] { return started; }, 20));
  EXPECT_EQ(mw.gm->collectItem.size(), static_cast<size_t>(row.NumItemCollect));
  EXPECT_FALSE(map->mapViewCam->activeSelf());
  for (auto* s : mw.SeekerBots()) EXPECT_EQ(s->teleports, 1);
}

INSTANTIATE_TEST_SUITE_P(Maps, EveryMap, ::testing::Values(0, 1, 2, 3, 4));

// What `hideseek --map N` does: the match starts on its own once the game is ready, with
// the fixed role in place of the role popup, and plays to its end.
TEST(CommandLineMatch, StartsOnTheChosenMapWithTheFixedRoleAndEnds) {
  MatchWorld mw(7);
  StartMatchWhenReady(mw.world(), 2, Team::Seeker);
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.player->roleSetups == 1; }, 40));
  EXPECT_EQ(mw.gm->CurMapId(), 2);
  EXPECT_EQ(mw.player->role, Team::Seeker);
  EXPECT_EQ(mw.Opened("SelectRolePopup"), 0);
  bool hunting = false;
  mw.gm->StartGame.Add([&] { hunting = true; });
  ASSERT_TRUE(mw.test().StepUntil([&] { return hunting; }, 20));
  mw.gm->gameplayTime = 3;
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.gm->CurState == GameState::End; }, 10));
  EXPECT_EQ(mw.Opened("LosePopup"), 1) << "a seeker whose time runs out loses";
}

// Home's own popups (here a new day's gift) are put away before the match, as the player
// would have answered them to reach the map button; none stays over the match.
TEST(CommandLineMatch, LeavesNoneOfHomesPopupsOverTheMatch) {
  MatchWorld mw(7);
  ASSERT_TRUE(mw.Boot());
  ASSERT_NE(mw.canvas->OpenUI("DailyGiftPopup"), nullptr);
  StartMatchWhenReady(mw.world(), 0, Team::Hider);
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.player->roleSetups == 1; }, 40));
  const auto& popups = mw.canvas->OpenedUI[size_t(API::UI::UILayer::Popup)];
  EXPECT_TRUE(std::find(popups.begin(), popups.end(), mw.Screen("DailyGiftPopup")) == popups.end());
  EXPECT_FALSE(mw.Screen("DailyGiftPopup")->gameObject()->activeSelf());
}
