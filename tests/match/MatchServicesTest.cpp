// What characters and the HUD ask the match controller during play: sight of hiders, the
// nearest item and gate, search targets, the show-hider booster, the power-up pickups and
// their fog.
#include <gtest/gtest.h>

#include "MatchTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Graphics.h"
#include "game/characters/BaseCharacterMoveControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/ItemControllerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

using namespace matchtest;

namespace {

constexpr int kHouse = 0;

bool UntilPlaying(MatchWorld& mw) {
  bool started = false;
  mw.gm->StartGame.Add([&] { started = true; });
  return mw.test().StepUntil([&] { return started; }, 20);
}

// A mover whose moving state the test sets.
class StillMover : public BaseCharacterMoveControllerTolvik {
 public:
  void Move(eng::Vector3) override {}
};

}  // namespace

// Sight: a hider standing still in disguise is not seen, the same hider moving is; a dead
// hider, one past the range and one behind a MapCollider wall are not; exactly at the range
// counts; of several visible hiders the one later in the list wins, even when farther.
TEST(MatchServices, WhichHiderASeekerSees) {
  MatchWorld mw(31);
  mw.world().registry().Register<StillMover>("StillMover");
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
  ASSERT_TRUE(UntilPlaying(mw));
  auto bots = mw.HiderBots();
  ASSERT_GE(bots.size(), 2u);
  // Far from the map's own walls.
  const eng::Vector3 seeker{200, 0, 200};
  TestHiderBot* near = bots[0];
  TestHiderBot* far = bots[1];
  for (auto* b : {near, far}) b->moveController = b->gameObject()->AddComponent<StillMover>();
  mw.gm->hiders = {near, far};
  auto place = [&](TestHiderBot* b, float dz, HiderFormTolvik form, bool moving, bool dead = false) {
    b->transform()->SetPosition(seeker + eng::Vector3{0, 0, dz});
    b->form = form;
    b->moveController->isMoving = moving;
    b->isDead = dead;
  };
  using F = HiderFormTolvik;
  place(near, 3, F::Object, false);
  place(far, 50, F::Human, false);
  EXPECT_EQ(mw.gm->GetCanSeeHider(seeker, 10), nullptr) << "still and disguised; the other out of range";
  place(near, 3, F::Object, true);
  EXPECT_EQ(mw.gm->GetCanSeeHider(seeker, 10), near) << "moving, whatever its form";
  place(near, 3, F::Human, false, true);
  EXPECT_EQ(mw.gm->GetCanSeeHider(seeker, 10), nullptr) << "dead";
  place(near, 10, F::Human, false);
  EXPECT_EQ(mw.gm->GetCanSeeHider(seeker, 10), near) << "exactly at the range";
  place(near, 3, F::Human, false);
  place(far, 8, F::Human, false);
  EXPECT_EQ(mw.gm->GetCanSeeHider(seeker, 10), far) << "the later of two, though farther";

  // A wall on MapCollider between them, one unit up, hides the later one; the earlier one,
  // off to the side, is seen instead.
  eng::GameObject* wall = mw.world().CreateGameObject("Wall");
  wall->SetLayer(mw.world().layers().NameToLayer("MapCollider"));
  wall->transform()->SetPosition(seeker + eng::Vector3{0, 1, 5});
  auto* box = wall->AddComponent<eng::BoxCollider>();
  box->set_size({2, 2, 0.3f});
  near->transform()->SetPosition(seeker + eng::Vector3{3, 0, 0});
  mw.test().Step(2);  // the collider takes its pose
  EXPECT_EQ(mw.gm->GetCanSeeHider(seeker, 10), near);
  near->transform()->SetPosition(seeker + eng::Vector3{0, 0, 7});
  EXPECT_EQ(mw.gm->GetCanSeeHider(seeker, 10), nullptr) << "both behind the wall";
}

// The nearest item and gate: the first listed of two equally near ones; none when empty.
TEST(MatchServices, NearestItemAndGateTakeTheFirstOfEquals) {
  MatchWorld mw(32);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(UntilPlaying(mw));
  auto items = mw.gm->collectItem;
  ASSERT_GE(items.size(), 3u);
  const eng::Vector3 p{1, 0, 1};
  items[0]->transform()->SetPosition(p + eng::Vector3{9, 0, 0});
  items[1]->transform()->SetPosition(p + eng::Vector3{0, 0, 2});
  items[2]->transform()->SetPosition(p + eng::Vector3{-2, 0, 0});
  for (size_t i = 3; i < items.size(); ++i) items[i]->transform()->SetPosition(p + eng::Vector3{20, 0, 0});
  EXPECT_EQ(mw.gm->GetItemClosestToCollect(p), items[1]);
  EXPECT_EQ(mw.gm->GetGateController(p), nullptr);
  for (auto* item : std::vector<CollectItemControllerTolvik*>(items)) mw.gm->OnItemCollect(item);
  EXPECT_EQ(mw.gm->GetItemClosestToCollect(p), nullptr);
  auto gates = mw.gm->openGate;
  ASSERT_GE(gates.size(), 2u);
  mw.test().StepSeconds(0.6);  // landed
  gates[0]->transform()->SetPosition(p + eng::Vector3{3, 0, 0});
  gates[1]->transform()->SetPosition(p + eng::Vector3{0, 0, -3});
  EXPECT_EQ(mw.gm->GetGateController(p), gates[0]);
}

// A search target names a room and its objects and whether the player is in it; with no
// room to search the answer is none, not room 0. Refreshing keeps the room; a room not on
// the map leaves the record as it was.
TEST(MatchServices, SearchTargetsAndNoTarget) {
  MatchWorld mw(33);
  EXPECT_FALSE(mw.gm->GetRandomRoomObjectAttack(-1).has_value()) << "no map";
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
  ASSERT_TRUE(UntilPlaying(mw));
  MapControllerTolvik* map = mw.map();
  for (int i = 0; i < 10; ++i) {
    auto target = mw.gm->GetRandomRoomObjectAttack(-1);
    ASSERT_TRUE(target.has_value());
    RoomControllerTolvik* room = map->GetRoom(target->RoomId);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(target->HavePlayer, room->roomId == map->PlayerRoomId());
    EXPECT_EQ(target->RoomTargetObject.size(), room->GetObjectPos().size());
    BotSeekerMoveData refreshed = mw.gm->UpdateMoveData(*target);
    EXPECT_EQ(refreshed.RoomId, target->RoomId);
  }
  BotSeekerMoveData stray;
  stray.RoomId = 999;
  stray.HavePlayer = true;
  EXPECT_TRUE(mw.gm->UpdateMoveData(stray).HavePlayer);
  auto rooms = map->rooms;
  map->rooms.clear();
  EXPECT_FALSE(mw.gm->GetRandomRoomObjectAttack(-1).has_value()) << "a map with no room";
  map->rooms = rooms;
}

// In the seeker tutorial the show-hider booster fires as the player is placed and every
// 10 s after while a showable hider is left; with none left the chain stops for good.
TEST(MatchServices, TutorialBoosterRepeatsEveryTenSeconds) {
  MatchWorld mw(34, TutorialSteps::SeekerMatch);
  ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
  auto shown = [&] {
    int n = 0;
    for (auto* h : mw.HiderBots()) n += h->calls.boosterShown;
    return n;
  };
  ASSERT_TRUE(mw.test().StepUntil([&] { return shown() == 1; }, 5));
  mw.test().StepSeconds(9.9);
  EXPECT_EQ(shown(), 1);
  mw.test().StepSeconds(0.2);
  EXPECT_EQ(shown(), 2);
  mw.test().StepSeconds(10);
  EXPECT_EQ(shown(), 3);
  for (auto* h : mw.HiderBots()) h->isDead = true;
  mw.test().StepSeconds(10);
  EXPECT_EQ(shown(), 3);
  for (auto* h : mw.HiderBots()) h->isDead = false;
  mw.test().StepSeconds(25);
  EXPECT_EQ(shown(), 3) << "nothing was scheduled once no hider could be shown";
}

// A dropped power-up lands on the floor below its pickup point; the fog of a taken one ends
// with the match, whichever way it ends, and does not come back.
TEST(MatchServices, PowerUpDropsAndItsFogEndsWithTheMatch) {
  {
    MatchWorld mw(35);
    ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
    ASSERT_TRUE(UntilPlaying(mw));
    mw.gm->SpawnItem();
    ItemControllerTolvik* heart = nullptr;
    for (auto* p : mw.pool->objectsPool[PoolManagerTolvik::PowerUpPoolId])
      if (p->gameObject()->activeSelf()) heart = dynamic_cast<ItemControllerTolvik*>(p);
    ASSERT_NE(heart, nullptr);
    bool abovePoint = false;
    for (auto* pt : mw.map()->ItemSpawnPos)
      abovePoint |= (heart->transform()->position() - (pt->position() + eng::Vector3{0, 4, 0})).magnitude() < 1e-4f;
    EXPECT_TRUE(abovePoint);
    mw.test().StepSeconds(0.6);
    EXPECT_NEAR(heart->transform()->localPosition().y, 0, 1e-4f);
  }
  const char* ends[] = {"win", "loss", "leave"};
  for (const char* end : ends) {
    SCOPED_TRACE(end);
    MatchWorld mw(36);
    ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
    ASSERT_TRUE(UntilPlaying(mw));
    auto& gfx = mw.world().GetService<eng::Graphics>()->settings();
    mw.gm->OnHiderGetItem();
    ASSERT_NE(gfx.fogMode, eng::FogMode::Off);
    std::string e = end;
    if (e == "win") mw.gm->OnWin();
    else if (e == "loss") mw.gm->OnLose(0);
    else mw.gm->OnLeaveGame();
    EXPECT_EQ(gfx.fogMode, eng::FogMode::Off);
    for (auto* s : mw.SeekerBots()) EXPECT_FALSE(s->itemOn);
    mw.test().StepSeconds(12);
    EXPECT_EQ(gfx.fogMode, eng::FogMode::Off);
  }
}

// The settings popup pauses the time-warning sound and resumes it; without one nothing
// happens.
TEST(MatchServices, SettingsPauseAndResumeTheTimeWarning) {
  MatchWorld mw(37);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(UntilPlaying(mw));
  mw.gm->OnPauseGame(true);  // no warning yet
  EXPECT_EQ(mw.gm->warningSFX, nullptr);
  mw.gm->PlayWarringTimeSFX();
  eng::AudioSource* warning = mw.gm->warningSFX;
  ASSERT_NE(warning, nullptr);
  mw.gm->OnPauseGame(true);
  EXPECT_TRUE(warning->isPaused());
  mw.gm->OnPauseGame(false);
  EXPECT_TRUE(warning->isPlaying());
}
