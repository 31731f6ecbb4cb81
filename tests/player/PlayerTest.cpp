// The player character: walking relative to the camera, the model's turn, the disguise and
// death, the hammer swing, protection after a revival or extra time, after-images and the
// revival placement.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/characters/BaseBotControllerTolvik.h"
#include "game/characters/HammerSweep.h"
#include "game/characters/HiderAnimModelControllerTolvik.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/characters/PlayerMoveControllerTolvik.h"
#include "game/characters/StaticModelControllerTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/RoomControllerTolvik.h"

namespace {

namespace SfxId = API::Sound::SfxId;
using playertest::PlayerWorld;

// A hider bot reduced to what a hammer does to it: it dies.
class Victim : public BaseBotControllerTolvik, public IBaseHiderControllerTolvik {
 public:
  void OnHit(bool isPlayerHit) override {
    ++hits;
    if (!isDead) OnDie(isPlayerHit);
  }
  void Transform() override {}
  void BoosterShow() override {}
  bool CollectBoosterItem() override { return false; }
  bool CollectItem() override { return false; }
  void CanGoThroughGate() override {}
  void CanCollectItem() override {}
  void GoThroughGate() override {}
  bool CanBoosterShow() const override { return true; }
  HiderFormTolvik Form() const override { return HiderFormTolvik::Human; }
  void SetForm(HiderFormTolvik) override {}
  int hits = 0;
};

// A room object that counts the hammer's hits.
class Furniture : public BaseObjectControllerTolvik {
 public:
  void OnHit(bool) override { ++hits; }
  int hits = 0;
};

class PlayerTest : public ::testing::Test {
 protected:
  void TearDown() override { HammerSweep::Query() = nullptr; }
  // The hammer's rays meet `hit` (each object once, on the first ray).
  void SweepMeets(std::vector<eng::GameObject*> hit) {
    HammerSweep::Query() = [hit, first = true](const eng::Vector3&, const eng::Vector3&, float, uint32_t,
                                               std::vector<eng::GameObject*>& out) mutable {
      if (first) out.insert(out.end(), hit.begin(), hit.end());
      first = false;
    };
  }
  PlayerWorld w;
};

float Yaw(eng::Vector3 v) { return std::atan2(v.x, v.z) * eng::Mathf::Rad2Deg; }

TEST_F(PlayerTest, WalksAtTheSameSpeedAtAnyPadDisplacementRelativeToTheCameraHeading) {
  auto* p = w.Player(Team::Hider);
  auto* mover = static_cast<PlayerMoveControllerTolvik*>(p->moveController);
  // The camera pivot looks along +X (yaw 90), tilted down: its heading is +X.
  p->camFollowTarget->SetRotation(eng::Quaternion::Euler(30, 90, 0));
  struct Case {
    eng::Vector2 pad;
    float yaw;  // of the walk
  } cases[] = {
      {{0, 1}, 90},      // up: along the heading
      {{0, 0.2f}, 90},   // a small push walks as fast
      {{1, 0}, 180},     // right turns right
      {{-1, 0}, 0},      // left turns left
      {{0, -1}, -90},    // down: toward the camera
      {{0.6f, 0.6f}, 135},
  };
  for (const Case& c : cases) {
    p->GetInput(c.pad);
    w.test().Step();
    EXPECT_NEAR(mover->curMoveVect.magnitude(), 9.0f, 1e-3f) << c.pad.x << "," << c.pad.y;
    EXPECT_NEAR(eng::Mathf::DeltaAngle(Yaw(mover->curMoveVect), c.yaw), 0, 0.01f) << c.pad.x << "," << c.pad.y;
  }
  p->GetInput({});
  w.test().Step();
  EXPECT_EQ(mover->curMoveVect.magnitude(), 0);
  // A seeker walks at its own speed; the speed power-up multiplies either.
  auto* s = w.Player(Team::Seeker);
  s->OnUseSpeedBooster();
  s->GetInput({0, 1});
  w.test().Step();
  EXPECT_NEAR(static_cast<PlayerMoveControllerTolvik*>(s->moveController)->curMoveVect.magnitude(), 18.0f, 1e-3f);
  // A pivot looking straight down has no heading: no direction.
  EXPECT_EQ(PlayerControllerTolvik::WalkDirection({0, -1, 0}, {0, 1}), eng::Vector3::zero());
}

TEST_F(PlayerTest, ModelTurnTakesTheShortWayAndLandsExactlyOnItsTarget) {
  struct Case {
    float y, t, s, expect;
  } cases[] = {
      {10, 10, 5, 10},     // there already
      {10, 12, 5, 12},     // within a step: lands on the target
      {10, 40, 5, 15},     // a step toward a larger target
      {40, 10, 5, 35},     // and toward a smaller one
      {350, 370, 5, 355},  // across 360 the short way: up
      {10, -20, 5, 5},     // across 0 the short way: down
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(PlayerControllerTolvik::TurnStep(c.y, c.t, c.s), c.expect) << c.y << " -> " << c.t;

  // Through the frame: the model ends facing the walk, and does not turn for 2 degrees.
  auto* p = w.Player(Team::Hider);
  p->GetInput({1, 0});
  w.test().StepSeconds(0.5);
  EXPECT_NEAR(p->modelParent->localRotation().eulerAngles().y, 90, 0.01f) << p->targetPlayerAngle;
  p->GetInput({std::sin(91.5f * eng::Mathf::Deg2Rad), std::cos(91.5f * eng::Mathf::Deg2Rad)});  // walk at yaw 91.5
  w.test().StepSeconds(0.5);
  EXPECT_NEAR(p->modelParent->localRotation().eulerAngles().y, 90, 0.01f);
}

TEST_F(PlayerTest, DisguisedHiderKilledChangesBackToHumanAndDiesOnTheHumanModel) {
  auto* room = w.Room("Hall", {0, 0, 0});
  auto* p = w.Player(Team::Hider, {1, 0, 1}, room);
  auto* model = p->animModelController;
  p->Transform();
  ASSERT_EQ(p->Form(), HiderFormTolvik::Object);
  ASSERT_NE(p->objectModelController, nullptr);
  EXPECT_EQ(p->CurObjectId(), p->curObjectId);
  auto* disguise = p->objectModelController;

  p->OnHit(false);
  EXPECT_TRUE(p->isDead);
  EXPECT_EQ(p->Form(), HiderFormTolvik::Human);
  EXPECT_EQ(p->objectModelController, nullptr);
  EXPECT_FALSE(disguise->gameObject()->activeSelf());  // back in the pool
  EXPECT_TRUE(model->render->enabled());               // the human shows again
  EXPECT_TRUE(model->animator->GetTrigger("Die"));
  EXPECT_EQ(p->CurObjectId(), -1);
  EXPECT_FALSE(room->Contains(p));
  EXPECT_TRUE(p->effect[2]->isPlaying());
  // Dead: neither a second hit nor the disguise does anything.
  p->Transform();
  EXPECT_EQ(p->Form(), HiderFormTolvik::Human);
  EXPECT_FALSE(p->CanBeTarget());
}

TEST_F(PlayerTest, ASwingPlaysTheKillSoundOncePerSwingAndOnlyWhenALivingHiderBotIsHit) {
  auto* p = w.Player(Team::Seeker);
  auto bot = [&](const char* name) {
    auto* b = w.MakeBot<Victim>(name);
    b->Setup(0, {0, 0, 1}, nullptr, {std::string(name), 0, 2});
    return b;
  };
  Victim* a = bot("A");
  Victim* b = bot("B");
  Victim* dead = bot("Dead");
  dead->OnDie(false);
  auto* chair = w.world().CreateGameObject("Chair")->AddComponent<Furniture>();

  struct Case {
    const char* what;
    std::vector<eng::GameObject*> hit;
    int kills;
  } cases[] = {
      {"two living hider bots", {a->gameObject(), b->gameObject()}, 1},
      {"only furniture", {chair->gameObject()}, 0},
      {"a dead bot and furniture", {dead->gameObject(), chair->gameObject()}, 0},
  };
  for (const Case& c : cases) {
    w.test().StepSeconds(0.1);  // sounds of the previous swing are under way
    SweepMeets(c.hit);
    p->Attack();
    EXPECT_TRUE(p->isAttack) << c.what;
    p->OnAnimationEvent("Attack");
    EXPECT_EQ(w.Started(SfxId::Kill), c.kills) << c.what;
    EXPECT_EQ(w.Started(SfxId::HammerHitFirst) + w.Started(SfxId::HammerHitLast), 1) << c.what;
    EXPECT_TRUE(p->effect[1]->isPlaying()) << c.what;
    EXPECT_TRUE(p->attackObject.empty()) << c.what;
    p->effect[1]->Stop();
    // Until the swing ends another attack is ignored.
    p->Attack();
    p->OnAnimationEvent("EndAttack");
    EXPECT_FALSE(p->isAttack) << c.what;
  }
  EXPECT_TRUE(a->isDead);
  EXPECT_TRUE(b->isDead);
  EXPECT_EQ(chair->hits, 2);
  EXPECT_EQ(dead->hits, 1);
}

TEST_F(PlayerTest, ProtectedForThreeSecondsAfterARevivalOrExtraTimeSeeThroughOnlyAfterARevival) {
  for (bool revived : {true, false}) {
    SCOPED_TRACE(revived ? "revival" : "extra time");
    auto* p = w.Player(Team::Hider);
    auto* model = static_cast<HiderAnimModelControllerTolvik*>(p->animModelController);
    if (revived) p->OnHit(true);
    p->EndGame(false);
    p->ContinueGame();
    EXPECT_FALSE(p->isDead);
    EXPECT_TRUE(p->isPlaying);
    EXPECT_FALSE(p->CanBeTarget());
    EXPECT_EQ(model->render->sharedMaterial()->renderMode == eng::RenderMode::Fade, revived);
    // A comment during the protection does not cut it short, nor stretch it.
    p->ShowCommentText("Hi");
    w.test().StepSeconds(2.9);
    p->OnHit(true);
    EXPECT_FALSE(p->isDead);
    w.test().StepSeconds(0.2);
    EXPECT_TRUE(p->CanBeTarget());
    EXPECT_NE(model->render->sharedMaterial()->renderMode, eng::RenderMode::Fade);
    p->OnHit(true);
    EXPECT_TRUE(p->isDead);
  }
}

TEST_F(PlayerTest, AfterImagesOnlyWhileBoostedAtMostOnePerFrameAndOnlyBeyondTheStep) {
  auto* p = w.Player(Team::Hider);
  auto shadows = [&] {
    int n = 0;
    for (auto* s : w.pool()->objectsPool[14])
      if (s->gameObject()->activeSelf()) ++n;
    return n;
  };
  auto moveBy = [&](float step, int frames) {
    for (int i = 0; i < frames; ++i) {
      p->transform()->SetPosition(p->transform()->position() + eng::Vector3{step, 0, 0});
      w.test().Step();
    }
  };
  moveBy(0.5f, 5);
  EXPECT_EQ(shadows(), 0);  // not boosted
  p->OnUseSpeedBooster();
  moveBy(0, 5);
  EXPECT_EQ(shadows(), 0);  // standing
  moveBy(0.015f, 4);
  EXPECT_EQ(shadows(), 2);  // 0.015 a frame: every second frame is more than 0.02 from the last one
  moveBy(0.03f, 6);
  EXPECT_EQ(shadows(), 8);  // 0.03: one each frame, no more
}

TEST_F(PlayerTest, RevivedHiderIsListedInItsRevivalRoomAtOnce) {
  auto* a = w.Room("A", {0, 0, 0});
  auto* b = w.Room("B", {30, 0, 0});
  b->roomId = 1;
  auto* p = w.Player(Team::Hider, {1, 0, 0}, a);
  ASSERT_TRUE(a->Contains(p));
  EXPECT_EQ(p->CurRoomId(), a->roomId);
  p->OnHit(false);
  EXPECT_EQ(p->CurRoomId(), -1);
  p->ContinueGame();
  p->OnRevival({30, 0, 1}, b);
  EXPECT_TRUE(b->Contains(p));
  EXPECT_FALSE(a->Contains(p));
  EXPECT_EQ(p->curInRoom, b);
  // A seeker ignores it.
  auto* s = w.Player(Team::Seeker, {1, 0, 0}, a);
  s->OnRevival({30, 0, 1}, b);
  EXPECT_FALSE(b->Contains(s));
}

TEST_F(PlayerTest, PickupsAndGatesCountOnlyForAHider) {
  auto* s = w.Player(Team::Seeker);
  EXPECT_FALSE(s->CollectItem());
  EXPECT_FALSE(s->CollectBoosterItem());
  s->Transform();  // a seeker's disguise key is not bound, but the call itself is harmless
  auto* h = w.Player(Team::Hider);
  EXPECT_TRUE(h->CollectItem());
  EXPECT_TRUE(h->CollectBoosterItem());
  EXPECT_FALSE(h->CanBoosterShow());
  EXPECT_EQ(h->gameObject()->layer(), PlayerControllerTolvik::HiderLayer);
  EXPECT_EQ(s->gameObject()->layer(), PlayerControllerTolvik::SeekerLayer);
}

TEST_F(PlayerTest, JumpIgnoredWhileJumpingAndEndsAtTheFirstCollision) {
  auto* p = w.Player(Team::Hider);
  auto* mover = static_cast<PlayerMoveControllerTolvik*>(p->moveController);
  p->Jump();
  EXPECT_TRUE(p->isJumping);
  EXPECT_FALSE(p->isOnGroud);
  mover->gravity = 3;
  p->Jump();  // ignored: the jump does not restart
  EXPECT_EQ(mover->gravity, 3);
  p->OnControllerColliderHit({});
  EXPECT_FALSE(p->isJumping);
  EXPECT_TRUE(p->isOnGroud);
}

TEST_F(PlayerTest, EndOfMatchTurnsADisguisedWinnerBackAndCelebrates) {
  auto* p = w.Player(Team::Hider);
  p->Transform();
  p->EndGame(true);
  EXPECT_FALSE(p->isPlaying);
  EXPECT_EQ(p->Form(), HiderFormTolvik::Human);
  EXPECT_EQ(p->curState, AnimGenericState::Win);
  EXPECT_TRUE(p->animModelController->animator->GetTrigger("Win"));
  p->Transform();  // celebrating: no disguise
  EXPECT_EQ(p->Form(), HiderFormTolvik::Human);
}

}  // namespace

namespace {

TEST_F(PlayerTest, FootstepsLoopWhileWalkingAndStopWithThePlayer) {
  auto* p = w.Player(Team::Hider);
  p->moveController->ReportMoving(true);
  ASSERT_NE(p->moveSource, nullptr);
  eng::AudioSource* steps = p->moveSource;
  EXPECT_TRUE(steps->isPlaying());
  EXPECT_TRUE(steps->loop());
  int clip = -1;
  for (int i = SfxId::FootstepFirst; i <= SfxId::FootstepLast; ++i)
    if (steps->clip() == w.sound->sfxClips[static_cast<size_t>(i)]) clip = i;
  EXPECT_NE(clip, -1) << "one of the three footstep sounds";
  p->moveController->ReportMoving(false);
  EXPECT_EQ(p->moveSource, nullptr);
  EXPECT_FALSE(steps->isPlaying());
  // Walking again and dying: the footsteps end with the player.
  p->moveController->ReportMoving(true);
  steps = p->moveSource;
  p->OnHit(true);
  EXPECT_EQ(p->moveSource, nullptr);
  EXPECT_FALSE(steps->isPlaying());
}

}  // namespace

// In the seeker tutorial the smash hint comes once, and the step moves on by one, however
// many hider bots are in reach in that frame: the swing turns the hint off only at the next
// step, so skipping it would leave the match frozen under the hint.
TEST_F(PlayerTest, TheSmashHintAdvancesTheTutorialOnceWithTwoHidersInReach) {
  auto* profile = w.world().CreateGameObject("Profile")->AddComponent<DynamicDataManagerTolvik>();
  profile->SetTutorialStep(TutorialSteps::SeekerMatch);
  auto* p = w.Player(Team::Seeker);
  auto bot = [&](const char* name) {
    auto* b = w.MakeBot<Victim>(name);
    b->Setup(0, {0, 0, 1}, nullptr, {std::string(name), 0, 2});
    return b;
  };
  Victim* a = bot("A");
  Victim* b = bot("B");
  SweepMeets({a->gameObject(), b->gameObject()});
  w.test().Step(1);
  EXPECT_EQ(profile->TutorialStep(), TutorialSteps::SmashHint);
  w.test().Step(1);  // past the seeker-match step nothing more is checked
  EXPECT_EQ(profile->TutorialStep(), TutorialSteps::SmashHint);
}
