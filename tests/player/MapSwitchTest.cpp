// The player in a real match: switching maps while it still plays in the old one leaves
// nothing of the old map in its room tracking (run under ASan, a stale room is a heap
// use-after-free), and it is set up in the new map's rooms.
#include <gtest/gtest.h>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/VirtualCamera.h"
#include "engine/core/World.h"
#include "game/characters/player/PlayerArrowControllerTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/match/CollectItemControllerTolvik.h"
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

namespace {

TEST(PlayerArrow, HiderHuntPointsTheArrowAlongThePathToTheNearestItem) {
  matchtest::MatchWorld mw(7);
  auto* player = mw.world().Instantiate("Prefabs/Characters/Player")->GetComponent<PlayerControllerTolvik>();
  mw.gm->player = player;
  bool started = false;
  mw.gm->StartGame.Add([&] { started = true; });
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(mw.test().StepUntil([&] { return started; }, 30));
  mw.test().Step(2);
  auto* arrow = player->arrow;
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->gameObject()->activeInHierarchy());
  ASSERT_NE(arrow->targetItem, nullptr);
  EXPECT_EQ(arrow->GetTargetItemId(), arrow->targetItem->GetInstanceID());
  ASSERT_GE(arrow->path.corners.size(), 2u);
  // Lying flat, 6 units from the player toward the path's second corner, 0.5 above it.
  const eng::Vector3 me = player->transform()->position();
  const eng::Vector3 at = arrow->transform()->position();
  EXPECT_NEAR(at.y - me.y, 0.5f, 1e-3f);
  eng::Vector3 flat{at.x - me.x, 0, at.z - me.z};
  EXPECT_NEAR(flat.magnitude(), 6, 1e-3f);
  eng::Vector3 leg = arrow->path.corners[1] - arrow->path.corners[0];
  EXPECT_LT(eng::Vector3::Angle(flat, {leg.x, 0, leg.z}), 1.0f);
  EXPECT_NEAR(arrow->transform()->rotation().eulerAngles().x, 90, 0.1f);
  // The end of the match takes it away.
  mw.gm->OnWin();
  EXPECT_FALSE(arrow->gameObject()->activeInHierarchy());
}

}  // namespace

namespace {

TEST(PlayerGate, AHiderThroughTheGateLandsOutsideAndWinsWithTheVictoryCamera) {
  matchtest::MatchWorld mw(9);
  auto* player = mw.world().Instantiate("Prefabs/Characters/Player")->GetComponent<PlayerControllerTolvik>();
  mw.gm->player = player;
  bool started = false;
  mw.gm->StartGame.Add([&] { started = true; });
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(mw.test().StepUntil([&] { return started; }, 30));
  ASSERT_NE(player->winCam, nullptr);
  EXPECT_EQ(player->winCam->priority, -1);
  player->Transform();  // disguised when it reaches the gate
  player->GoThroughGate();
  EXPECT_EQ(mw.gm->CurState, GameState::End);
  eng::Vector3 out = mw.gm->GetGateTeleportPos();
  EXPECT_LT(eng::Vector3::Distance({out.x, 0, out.z},
                                   {player->transform()->position().x, 0, player->transform()->position().z}),
            1.0f);
  EXPECT_EQ(player->Form(), HiderFormTolvik::Human);
  EXPECT_EQ(player->curState, AnimGenericState::Win);
  EXPECT_EQ(player->winCam->priority, 1);
  EXPECT_FALSE(player->isPlaying);
}

TEST(PlayerGate, ASeekerAtTheGateIsIgnored) {
  matchtest::MatchWorld mw(9);
  auto* player = mw.world().Instantiate("Prefabs/Characters/Player")->GetComponent<PlayerControllerTolvik>();
  mw.gm->player = player;
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
  ASSERT_TRUE(mw.test().StepUntil([&] { return player->isPlaying; }, 30));
  player->GoThroughGate();
  EXPECT_EQ(mw.gm->CurState, GameState::Playing);
  EXPECT_TRUE(player->isPlaying);
}

}  // namespace
