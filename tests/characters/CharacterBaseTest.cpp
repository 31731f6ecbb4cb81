// The object and character base: room tracking, set-up, death, resumption, the speech
// bubble, wandering, the disguise toggle and the hammer sweep.
#include <gtest/gtest.h>

#include <cmath>

#include "CharacterTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "game/characters/BaseBotControllerTolvik.h"
#include "game/characters/BotMoveControllerTolvik.h"
#include "game/characters/HammerSweep.h"
#include "game/characters/HiderAnimModelControllerTolvik.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/characters/StaticModelControllerTolvik.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/match/RoomControllerTolvik.h"

namespace {

using chartest::CharacterWorld;

// A hider bot reduced to the disguise, as both hiders use it.
class DisguiseBot : public BaseBotControllerTolvik, public IBaseHiderControllerTolvik {
 public:
  // ToggleDisguise takes the present form and returns the new one. The result must be stored,
  // because Form() reports it and the next toggle starts from it.
  void Transform() override { form = ToggleDisguise(form, transform()); }
  void BoosterShow() override {}
  bool CollectBoosterItem() override { return false; }
  bool CollectItem() override { return false; }
  void CanGoThroughGate() override {}
  void CanCollectItem() override {}
  void GoThroughGate() override {}
  bool CanBoosterShow() const override { return true; }
  HiderFormTolvik Form() const override { return form; }
  // Ignored, so that the form changes only through Transform().
  void SetForm(HiderFormTolvik) override {}
  HiderFormTolvik form = HiderFormTolvik::Human;
};

// A seeker reduced to its sweep.
class SweepBot : public BaseBotControllerTolvik {
 public:
  // The rays start 2.5 above the character's origin and fan out from its own forward. Hits are
  // added to attackObject and nothing is cleared first, so a caller that wants only the current
  // swing has to empty the map itself.
  void Sweep(float range) { FindAttackableObject(range, transform()->position() + eng::Vector3{0, 2.5f, 0}, transform()->forward(), attackObject); }
  std::map<int, BaseObjectControllerTolvik*> attackObject;
};

class CharacterBaseTest : public ::testing::Test {
 protected:
  // The query hook outlives the fixture, and the sweep test installs a lambda that refers to its
  // own local variables. Without this reset a later sweep in the same process would call it after
  // those variables are gone.
  void TearDown() override { HammerSweep::Query() = nullptr; }
  CharacterWorld w;
};

TEST_F(CharacterBaseTest, SetupRegistersInTheStartRoomDressesTheModelAndNamesTheBot) {
  auto* room = w.Room("Hall", {0, 0, 0});
  auto* bot = w.MakeBot("Bot");
  auto* model = bot->animModelController;
  bot->Setup(0, {1, 0, 2}, room, {std::string("NinjaNoodle"), 0, 50});
  // No frame is stepped between Setup and these checks, so registering, placing, dressing and
  // naming must all be done when Setup returns.
  EXPECT_EQ(bot->curInRoom, room);
  EXPECT_TRUE(room->Contains(bot));
  EXPECT_EQ(bot->transform()->position(), (eng::Vector3{1, 0, 2}));
  EXPECT_EQ(model->transform()->parent(), bot->modelParent);
  EXPECT_EQ(model->transform()->localPosition(), eng::Vector3::zero());
  EXPECT_EQ(bot->playerName->text(), "NinjaNoodle");
  EXPECT_FALSE(bot->isDead);
  // The bot greets with one of the three chat lines.
  const auto& lines = GameplayConstantTolvik::GameplayText;
  // Which line is drawn is not fixed, so only membership in the list is checked.
  EXPECT_NE(std::find(lines.begin(), lines.end(), bot->commentText->text()), lines.end());

  // Movement drives the model; animation events reach the character.
  bot->moveController->ReportMoving(true);
  // Still no step: reporting movement changes the state and sets the trigger within the same call.
  EXPECT_EQ(bot->curState, AnimGenericState::Run);
  EXPECT_TRUE(model->animator->GetTrigger("Run"));
  EXPECT_TRUE(bot->IsMoving());
}

TEST_F(CharacterBaseTest, NearestOfTwoOverlappingRoomsWinsAndOnlyAStrictlyNearerRoomTakesOver) {
  auto* a = w.Room("A", {0, 0, 0});
  auto* b = w.Room("B", {10, 0, 0});
  auto* bot = w.MakeBot("Bot");
  bot->Setup(0, {4, 0, 0}, a, {std::string("Bot")});
  bot->OnStartPlay();
  // Volume events are delivered by hand in this fixture. Entering only adds B as a candidate; the
  // room itself is chosen during a frame, which is why each check follows a Step. At x = 4 A is 4
  // away and B is 6, so A is kept.
  bot->OnVolumeEnter(b->Volume());
  w.test().Step();
  EXPECT_EQ(bot->curInRoom, a);
  bot->transform()->SetPosition({5, 0, 0});  // equally near: the first met stays
  w.test().Step();
  EXPECT_EQ(bot->curInRoom, a);
  // Now 5.5 from A and 4.5 from B. No volume event comes with this move, so the distances must be
  // compared again on every frame and not just on entering or leaving.
  bot->transform()->SetPosition({5.5f, 0, 0});
  w.test().Step();
  EXPECT_EQ(bot->curInRoom, b);
  EXPECT_FALSE(a->Contains(bot));
  EXPECT_TRUE(b->Contains(bot));
  // Changing rooms must add the character to the new room's list exactly once.
  EXPECT_EQ(b->inRoomCharacter.size(), 1u);

  // Leaving every volume leaves every room.
  bot->OnVolumeExit(b->Volume());
  // A was never entered through an event; Setup made it known. Its exit has to remove that entry
  // all the same.
  bot->OnVolumeExit(a->Volume());
  w.test().Step();
  EXPECT_EQ(bot->curInRoom, nullptr);
  EXPECT_FALSE(a->Contains(bot));
  EXPECT_FALSE(b->Contains(bot));
}

TEST_F(CharacterBaseTest, VolumesThatAreNotRoomsAreIgnored) {
  auto* a = w.Room("A", {0, 0, 0});
  auto* bot = w.MakeBot("Bot");
  bot->Setup(0, {0, 0, 0}, a, {std::string("Bot")});
  bot->OnStartPlay();
  auto* wrongLayer = w.Room("Elsewhere", {0.1f, 0, 0});
  // A real room that fails only by its layer. The plain object below is the opposite case: the
  // right layer, but no room on it or above it.
  wrongLayer->gameObject()->SetLayer(0);
  auto* plain = w.world().CreateGameObject("Plain");
  plain->SetLayer(7);
  auto* holder = plain->AddComponent<BotMoveControllerTolvik>();  // any component, no room
  bot->OnVolumeEnter(wrongLayer->Volume());
  bot->OnVolumeEnter(holder);
  // The one entry is the start room's, put there by Setup.
  EXPECT_EQ(bot->inRoomCollider.size(), 1u);
  // A volume on a child of the room's node counts for that room.
  auto* child = w.world().CreateGameObject("Zone", a->transform());
  child->SetLayer(7);
  bot->OnVolumeEnter(child->AddComponent<BotMoveControllerTolvik>());
  EXPECT_EQ(bot->inRoomCollider.size(), 2u);
  // Each entry pairs a volume with the room found for it, here by climbing from the child to its
  // parent. One room can therefore be listed under several volumes.
  EXPECT_EQ(bot->inRoomCollider[1].second, a);
}

TEST_F(CharacterBaseTest, ADyingCharacterLeavesItsRoomAtOnceAndIsNoLongerATarget) {
  auto* a = w.Room("A", {0, 0, 0});
  auto* bot = w.MakeBot("Bot");
  bot->Setup(0, {0, 0, 0}, a, {std::string("Bot")});
  bot->OnStartPlay();
  EXPECT_TRUE(bot->CanBeTarget());
  // No step follows, so the room is left inside OnDie itself. Waiting for the next frame's room
  // check would leave a dead character in the room's list of targets.
  bot->OnDie(true);
  EXPECT_FALSE(a->Contains(bot));
  EXPECT_EQ(bot->curInRoom, nullptr);
  EXPECT_FALSE(bot->CanBeTarget());
  EXPECT_EQ(bot->curState, AnimGenericState::Die);
  // Resuming does not wake the dead.
  bot->EndGame(false);
  // The same EndGame and ContinueGame pair sets a living bot playing again, as the next test
  // shows; here isDead must hold it back.
  bot->ContinueGame();
  EXPECT_FALSE(bot->isPlaying);
  EXPECT_EQ(bot->curState, AnimGenericState::Die);
}

TEST_F(CharacterBaseTest, ResumedBotForcesIdleEvenAfterWinAndTurnOffReturnsItsModel) {
  auto* a = w.Room("A", {0, 0, 0});
  auto* bot = w.MakeBot("Bot");
  auto* model = static_cast<HiderAnimModelControllerTolvik*>(bot->animModelController);
  bot->Setup(0, {0, 0, 0}, a, {std::string("Bot")});
  // Set on the model directly, so that the resumption meets a model in its Win state and has to
  // force Idle over it.
  model->SetAnimation(AnimGenericState::Win);
  bot->EndGame(true);
  w.test().Step(2);
  bot->ContinueGame();
  EXPECT_TRUE(bot->isPlaying);
  EXPECT_EQ(model->curState, AnimGenericState::Idle);
  EXPECT_TRUE(model->animator->GetTrigger("Idle"));

  bot->TurnOffObject();
  EXPECT_EQ(bot->animModelController, nullptr);
  EXPECT_FALSE(model->gameObject()->activeSelf());
  // The model goes back under the pool, inactive, and the bot drops its pointer, so the bot can no
  // longer drive a model that may be lent to another.
  EXPECT_EQ(model->transform()->parent(), w.pool()->transform());
  EXPECT_TRUE(bot->inRoomCollider.empty());
  EXPECT_EQ(bot->curInRoom, nullptr);
}

TEST_F(CharacterBaseTest, ShowTextRestartsTheBubbleAndItHidesTwoAndAHalfSecondsAfterTheLastCall) {
  auto* bot = w.MakeBot("Bot");
  bot->Setup(0, {0, 0, 0}, nullptr, {std::string("Bot")});
  bool otherRan = false;
  // An unrelated timer on the same character. It falls due 3 s from here, and the steps up to the
  // second scale check already add up to 1.0 + 0.55 + 1.85 = 3.4 s, so it has run by the end
  // unless ShowText cancelled every pending call.
  bot->Invoke("EndProtection", 3.0f, [&] { otherRan = true; });
  w.test().StepSeconds(1.0);
  bot->ShowText("Let's DO THIS!");
  // Times are measured from the call: the scale starts at 0, is full by 0.55 s, begins to shrink
  // at 2.5 s and is 0 again at 3.0 s.
  double shown = w.world().time().time;
  EXPECT_EQ(bot->textBox->localScale(), eng::Vector3::zero());
  EXPECT_EQ(bot->commentText->text(), "Let's DO THIS!");
  EXPECT_TRUE(bot->IsInvoking("EndProtection"));  // only the hide is cancelled

  w.test().StepSeconds(0.55);
  EXPECT_FLOAT_EQ(bot->textBox->localScale().x, 1.0f);
  w.test().StepSeconds(1.85);  // 2.4 s after the call
  EXPECT_FLOAT_EQ(bot->textBox->localScale().x, 1.0f);
  w.test().StepUntil([&] { return bot->textBox->localScale().x != 1.0f; }, 1);
  // StepUntil stops on the first frame that differs from full size, so the time can be late by a
  // frame or so; the tolerance of 0.05 s is three frames at 60 per second.
  EXPECT_NEAR(w.world().time().time - shown, 2.5, 0.05);
  w.test().StepUntil([&] { return bot->textBox->localScale().x == 0.0f; }, 1);
  EXPECT_NEAR(w.world().time().time - shown, 3.0, 0.05);
  EXPECT_TRUE(otherRan);
}

TEST_F(CharacterBaseTest, ASecondShowTextCancelsThePendingHide) {
  auto* bot = w.MakeBot("Bot");
  bot->Setup(0, {0, 0, 0}, nullptr, {std::string("Bot")});
  bot->ShowText("one");
  w.test().StepSeconds(2.0);  // grown, hide pending at 2.5 s
  bot->ShowText("two");
  double second = w.world().time().time;
  EXPECT_EQ(bot->textBox->localScale(), eng::Vector3::zero());
  // The first hide was due at 2.5 s and its shrinking would be over by now, 3.0 s after the first
  // call. A scale of 1 proves that it was cancelled; the new hide is due at 4.5 s.
  w.test().StepSeconds(1.0);  // past the first call's hide time
  EXPECT_FLOAT_EQ(bot->textBox->localScale().x, 1.0f);
  w.test().StepUntil([&] { return bot->textBox->localScale().x != 1.0f; }, 3);
  EXPECT_NEAR(w.world().time().time - second, 2.5, 0.05);
}

// Counts the wander targets asked for instead of walking.
struct CountingBotMover : BotMoveControllerTolvik {
  int randomMoveRequests = 0;
  // Replaces the real choice of a target, so the bot stays where it is and only the timing of the
  // requests is observed.
  void MoveToRandomPosition() override { ++randomMoveRequests; }
};

TEST_F(CharacterBaseTest, NewBotWandersOnItsFirstCallThenEveryThreeSeconds) {
  auto* bot = w.MakeBot("Bot");
  auto* mover = bot->gameObject()->AddComponent<CountingBotMover>();
  // RandomMove reaches its mover through this pointer, so the counting mover must be put in before
  // the first call.
  bot->moveController = mover;
  bot->RandomMove();
  // No time has passed yet: a new bot's wander timer starts out elapsed.
  EXPECT_EQ(mover->randomMoveRequests, 1);
  // At 60 frames per second 170 frames are 2.83 s, just short of the 3 s interval. The 20 further
  // frames below bring it to 190, or 3.17 s, which allows exactly one more request.
  for (int i = 0; i < 170; ++i) {  // about 2.8 s of frames
    w.test().Step();
    bot->RandomMove();
  }
  EXPECT_EQ(mover->randomMoveRequests, 1);
  for (int i = 0; i < 20; ++i) {
    w.test().Step();
    bot->RandomMove();
  }
  EXPECT_EQ(mover->randomMoveRequests, 2);
  // Set-up does not reset the timer.
  bot->Setup(0, {0, 0, 0}, nullptr, {std::string("Bot")});
  bot->RandomMove();
  // The second request came less than 20 frames ago. Had Setup put the timer back to its starting
  // state, this call would have asked at once and made it 3.
  EXPECT_EQ(mover->randomMoveRequests, 2);
}

TEST_F(CharacterBaseTest, BotBaseHasNoRoleAndSeekersIgnoreHammerHits) {
  auto* bot = w.MakeBot("Bot");
  // The base refuses a role with an exception, so a bot class that takes part in a match has to
  // override SetupRole.
  EXPECT_THROW(bot->SetupRole(Team::Hider), std::logic_error);
  bot->Setup(0, {0, 0, 0}, nullptr, {std::string("Bot")});
  // The base takes a hit without dying; a character that can be struck down must override OnHit.
  bot->OnHit(true);
  EXPECT_FALSE(bot->isDead);
}

TEST_F(CharacterBaseTest, DisguiseTogglesBetweenARandomRoomObjectAndTheHumanBody) {
  auto* a = w.Room("A", {0, 0, 0});
  auto* bot = w.MakeBot<DisguiseBot>("Hider");
  bot->Setup(0, {0, 0, 0}, a, {std::string("Hider")});
  auto* model = bot->animModelController;
  bot->Transform();
  EXPECT_EQ(bot->Form(), HiderFormTolvik::Object);
  ASSERT_NE(bot->objectModelController, nullptr);
  EXPECT_TRUE(bot->objectModelController->gameObject()->activeSelf());
  EXPECT_EQ(bot->objectModelController->transform()->parent(), bot->transform());
  // The look is drawn at random, so only the range of valid ids, 0 to 3, can be checked.
  EXPECT_GE(bot->CurObjectId(), 0);
  EXPECT_LT(bot->CurObjectId(), 4);
  // The human body is hidden by switching off its renderer. The bot keeps the model, and the next
  // toggle switches the same renderer on again.
  EXPECT_FALSE(model->render->enabled());
  // Remembered here because the next toggle clears the bot's pointer. It shows that the look is
  // then deactivated rather than destroyed, and that the third toggle gets the same one back.
  auto* still = bot->objectModelController;

  bot->Transform();
  EXPECT_EQ(bot->Form(), HiderFormTolvik::Human);
  EXPECT_EQ(bot->objectModelController, nullptr);
  EXPECT_FALSE(still->gameObject()->activeSelf());
  EXPECT_TRUE(model->render->enabled());

  bot->Transform();
  EXPECT_EQ(bot->Form(), HiderFormTolvik::Object);
  EXPECT_EQ(bot->objectModelController, still);  // the pooled look is lent again
}

TEST_F(CharacterBaseTest, RoomObjectsWearTheirCatalogueLookAndIgnoreHits) {
  auto* a = w.Room("A", {0, 0, 0});
  // Indexed by object id: the object set up below with id 2 gets the third entry, 30, as its
  // MatchRate once the room registers it.
  a->objectMatchData = {10, 20, 30, 40};
  auto* go = w.world().CreateGameObject("Thing");
  auto* ob = go->AddComponent<BaseObjectControllerTolvik>();
  ob->Setup(2, {1, 0, 1}, a, {});
  EXPECT_EQ(ob->CurObjectId(), 2);
  ASSERT_NE(ob->objectModelController, nullptr);
  EXPECT_EQ(ob->objectModelController->transform()->parent(), ob->transform());
  EXPECT_EQ(ob->curInRoom, a);
  EXPECT_FALSE(a->Contains(ob));  // the room registers its objects itself
  a->AddObject(ob);
  EXPECT_EQ(a->inRoomCharacter.back().MatchRate, 30);
  ob->OnHit(true);
  ob->TurnOffObject();
  EXPECT_EQ(ob->objectModelController, nullptr);
  EXPECT_EQ(ob->curInRoom, nullptr);
}

TEST_F(CharacterBaseTest, SweepCastsNineteenRaysOverHitObjectAndCollectsEveryObjectHitOnEveryRay) {
  // NameToLayer gives a negative number for an unknown name, which must not reach the shift below,
  // so the layer is named first if this world lacks it.
  if (w.world().layers().NameToLayer("HitObject") < 0) w.world().layers().SetName(10, "HitObject");
  const uint32_t hitMask = 1u << w.world().layers().NameToLayer("HitObject");
  auto* seeker = w.MakeBot<SweepBot>("Seeker");
  seeker->transform()->SetPosition({0, 0, 0});
  // Turned away from +Z on purpose: a sweep built on world axes instead of the character's forward
  // would give a first ray of yaw 0 and fail below.
  seeker->transform()->SetEulerAngles({0, 90, 0});  // facing +X

  std::vector<BaseObjectControllerTolvik*> things;
  for (int i = 0; i < 5; ++i)
    things.push_back(w.world().CreateGameObject("Thing" + std::to_string(i))->AddComponent<BaseObjectControllerTolvik>());
  auto* bare = w.world().CreateGameObject("Wall");  // hit, but not an object

  struct Ray {
    eng::Vector3 origin, dir;
    float length;
    uint32_t mask;
  };
  std::vector<Ray> rays;
  // Stands in for the physics. It is called once per ray, records the arguments and picks the hits
  // by the ray's index.
  HammerSweep::Query() = [&](const eng::Vector3& o, const eng::Vector3& d, float len, uint32_t mask,
                                   std::vector<eng::GameObject*>& hits) {
    rays.push_back({o, d, len, mask});
    size_t i = rays.size() - 1;
    // The bare object sits between two real ones: the sweep must skip a hit without an object
    // controller and still take what comes after it.
    if (i == 0) hits = {things[0]->gameObject(), bare, things[1]->gameObject()};  // several along one ray
    // Rays 17 and 18 are the outermost pair, so the sweep may not stop once something is found.
    // The first object is hit a second time here and must remain a single entry, as the map is
    // keyed by instance id.
    if (i == 17) hits = {things[2]->gameObject(), things[0]->gameObject()};
    if (i == 18) hits = {things[3]->gameObject()};
  };
  seeker->attackObject[things[4]->GetInstanceID()] = things[4];  // left from an earlier swing
  seeker->Sweep(3.0f);

  // One ray forward and nine pairs: 1 + 2 * 9 = 19.
  ASSERT_EQ(rays.size(), 19u);
  for (auto& r : rays) {
    EXPECT_EQ(r.origin, (eng::Vector3{0, 2.5f, 0}));
    EXPECT_FLOAT_EQ(r.length, 3.0f);
    EXPECT_EQ(r.mask, hitMask);
  }
  // Forward, then +15, -15, +30, -30 … ±135 degrees about +Y.
  auto yawOf = [](const eng::Vector3& d) { return std::atan2(d.x, d.z) * eng::Mathf::Rad2Deg; };
  EXPECT_NEAR(yawOf(rays[0].dir), 90, 1e-3);
  // Pair i holds rays 2i - 1 and 2i, so i = 9 checks rays 17 and 18. DeltaAngle is needed because
  // yaw wraps: 90 + 135 = 225 comes out of atan2 as -135, and the difference is still +135.
  for (int i = 1; i <= 9; ++i) {
    EXPECT_NEAR(eng::Mathf::DeltaAngle(90, yawOf(rays[2 * i - 1].dir)), 15.0f * i, 1e-3) << i;
    EXPECT_NEAR(eng::Mathf::DeltaAngle(90, yawOf(rays[2 * i].dir)), -15.0f * i, 1e-3) << i;
  }
  // Four objects hit plus the one left from before; the wall adds nothing.
  EXPECT_EQ(seeker->attackObject.size(), 5u);
  for (auto* t : things) EXPECT_EQ(seeker->attackObject.at(t->GetInstanceID()), t);
}

}  // namespace

// The same rules through the physics module's colliders and trigger events.
namespace {

using chartest::CharacterWorld;

class CharacterPhysicsTest : public ::testing::Test {
 protected:
  CharacterWorld w;

  // A room whose volume is a trigger box, so the physics reports entering and leaving without
  // blocking the character. These events replace the calls made by hand in the tests above.
  RoomControllerTolvik* RoomWithVolume(const std::string& name, eng::Vector3 pos, eng::Vector3 size) {
    auto* room = w.Room(name, pos);
    auto* box = room->gameObject()->AddComponent<eng::BoxCollider>();
    box->set_size(size);
    box->set_isTrigger(true);
    return room;
  }
};

TEST_F(CharacterPhysicsTest, WalkingThroughRoomVolumesMovesTheCharacterFromRoomToRoom) {
  auto* a = RoomWithVolume("A", {0, 1, 0}, {10, 2, 10});
  auto* b = RoomWithVolume("B", {8, 1, 0}, {10, 2, 10});  // overlaps A for 3 <= x <= 5
  auto* bot = w.MakeBot("Bot");
  // The character needs a collider of its own, or the trigger boxes would have nothing to report.
  auto* body = bot->gameObject()->AddComponent<eng::CapsuleCollider>();
  body->set_radius(0.3f);
  body->set_height(1.8f);
  bot->Setup(0, {-2, 1, 0}, a, {std::string("Bot")});
  bot->OnStartPlay();
  w.test().Step(3);
  // Setup already lists the start volume, and the physics then reports the character entering that
  // same volume. The second notice must not add a second entry.
  EXPECT_EQ(bot->inRoomCollider.size(), 1u);  // the start volume is known once
  EXPECT_EQ(bot->curInRoom, a);

  // 3.5 from A's centre and 4.5 from B's; the halfway point is x = 4, so the move to 4.5 below
  // swaps the two distances.
  bot->transform()->SetPosition({3.5f, 1, 0});  // in both, nearer A
  w.test().Step(3);
  EXPECT_EQ(bot->inRoomCollider.size(), 2u);
  EXPECT_EQ(bot->curInRoom, a);
  bot->transform()->SetPosition({4.5f, 1, 0});  // in both, nearer B
  w.test().Step(3);
  EXPECT_EQ(bot->curInRoom, b);
  EXPECT_TRUE(b->Contains(bot));
  EXPECT_FALSE(a->Contains(bot));
  bot->transform()->SetPosition({30, 1, 0});  // out of every room
  w.test().Step(3);
  EXPECT_TRUE(bot->inRoomCollider.empty());
  EXPECT_EQ(bot->curInRoom, nullptr);
  EXPECT_FALSE(b->Contains(bot));
}

TEST_F(CharacterPhysicsTest, SweepFindsEveryHitObjectAroundTheSeekerAndNothingBehindOrOffTheLayer) {
  const int hitLayer = w.world().layers().NameToLayer("HitObject");
  ASSERT_GE(hitLayer, 0);
  auto* seeker = w.MakeBot<SweepBot>("Seeker");
  seeker->transform()->SetPosition({0, 0, 0});
  auto thing = [&](const std::string& name, eng::Vector3 pos, int layer) {
    auto* go = w.world().CreateGameObject(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    // Six units high and centred at 2.5, the boxes reach from -0.5 to 5.5, so the rays, which run
    // level at height 2.5, cannot pass over or under them.
    go->AddComponent<eng::BoxCollider>()->set_size({0.6f, 6, 0.6f});
    return go->AddComponent<BaseObjectControllerTolvik>();
  };
  // Yaw 0 is +Z, where the seeker faces, and positive yaw turns towards +X, as with the sweep's
  // own angles: 90 degrees at distance 2 gives x = 2, z = 0.
  auto polar = [](float yawDeg, float dist) {
    float r = yawDeg * eng::Mathf::Deg2Rad;
    return eng::Vector3{std::sin(r) * dist, 2.5f, std::cos(r) * dist};
  };
  // The first two stand one behind the other on the forward ray, so a ray must go on past its
  // first hit. The far one's front face is at 2.8 - 0.3 = 2.5, within the range of 3. The last
  // stands on the outermost ray.
  std::vector<BaseObjectControllerTolvik*> expected{thing("Ahead", polar(0, 2), hitLayer),
                                                    thing("AheadFar", polar(0, 2.8f), hitLayer),
                                                    thing("Right", polar(60, 2), hitLayer),
                                                    thing("Left", polar(-135, 2), hitLayer)};
  // The outermost rays are at 135 degrees either way, which leaves 45 degrees between them and
  // this box's centre, far more than its width covers at distance 2.
  auto* behind = thing("Behind", polar(180, 2), hitLayer);
  // A ray does point at 30 degrees, but even the nearest corner of this box is more than 4 away
  // and the ray ends at 3. The next one is within reach of the ray at -30 and is left out by its
  // layer alone.
  auto* tooFar = thing("TooFar", polar(30, 4.5f), hitLayer);
  auto* otherLayer = thing("Wall", polar(-30, 2), 0);
  w.test().Step(2);  // colliders take their poses in the physics step

  seeker->Sweep(3.0f);
  // No query is installed here, so the sweep asks the real physics. The equal size rules out extra
  // entries, and the loop below then names a missing object.
  EXPECT_EQ(seeker->attackObject.size(), expected.size());
  for (auto* t : expected) EXPECT_TRUE(seeker->attackObject.count(t->GetInstanceID())) << t->gameObject()->name();
  for (auto* t : {behind, tooFar, otherLayer}) EXPECT_FALSE(seeker->attackObject.count(t->GetInstanceID())) << t->gameObject()->name();
}

}  // namespace
