// The player in a real match: switching maps while it still plays in the old one leaves
// nothing of the old map in its room tracking (run under ASan, a stale room is a heap
// use-after-free), and it is set up in the new map's rooms.
#include <gtest/gtest.h>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

namespace {

constexpr int kHouse = 0;
constexpr int kSchool = 1;

TEST(PlayerMapSwitch, SwitchingMapsMidMatchClearsThePlayersRoomsBeforeTheOldMapGoes) {
  matchtest::MatchWorld mw(7);
  eng::GameObject* go = mw.world().Instantiate("Prefabs/Characters/Player");
  ASSERT_NE(go, nullptr);
  auto* player = go->GetComponent<PlayerControllerTolvik>();
  ASSERT_EQ(PlayerControllerTolvik::Ins, player);
  mw.gm->player = player;

  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(mw.test().StepUntil([&] { return player->isPlaying && player->curInRoom; }, 10));
  // Walk about so that the room tracking is busy when the map goes.
  player->GetInput({0, 1});
  mw.test().StepSeconds(1.5);
  ASSERT_FALSE(player->inRoomCollider.empty());
  MapControllerTolvik* house = mw.map();

  mw.gm->OnPlayButtonClick(kSchool);
  // The old map is on its way out: the player keeps nothing of it.
  EXPECT_FALSE(player->isPlaying);
  EXPECT_EQ(player->curInRoom, nullptr);
  EXPECT_TRUE(player->inRoomCollider.empty());
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.map() && mw.map() != house && player->isPlaying; }, 30));
  // Set up again in the new map, in a room of it, and tracking rooms there.
  ASSERT_NE(player->curInRoom, nullptr);
  EXPECT_EQ(player->curInRoom->gameObject()->scene(), mw.map()->gameObject()->scene());
  EXPECT_TRUE(player->curInRoom->Contains(player));
  mw.test().StepSeconds(1.5);
  for (auto& [key, room] : player->inRoomCollider) EXPECT_EQ(room->gameObject()->scene(), mw.map()->gameObject()->scene());
}

}  // namespace
