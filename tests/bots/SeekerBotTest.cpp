// Seeker bots in a real match on the House map: what they see and chase, the halved sight
// of a hider's power-up, the swing that still strikes a hider fleeing from it, the room
// search (a single-target room, sparing what is not the target, a room without targets),
// and the chat before the hunt. The match's bots stand still once the hunt has begun; each
// test drives one seeker's frame steps itself.
#include <gtest/gtest.h>

#include "BotTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/TextMesh.h"
#include "game/characters/BaseCharacterMoveControllerTolvik.h"
#include "game/characters/bots/HiderBotControllerTolvik.h"
#include "game/characters/bots/SeekerBotControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

using namespace bottest;
using TargetType = SeekerBotControllerTolvik::TargetType;

namespace {

class SeekerBots : public ::testing::Test {
 protected:
  void Begin() {
    ASSERT_TRUE(m.Start(kHouse, Team::Seeker));
    ASSERT_TRUE(m.UntilHunt());
    m.gm()->gameplayTime = 1000;
    for (auto* s : m.Seekers()) {
      s->isPlaying = false;
      s->moveController->Move(s->transform()->position());
    }
    // Still and disguised, the hiders are out of sight unless a test shows one.
    for (auto* h : m.Hiders()) {
      h->isPlaying = false;
      h->moveController->Move(h->transform()->position());
      if (h->Form() == HiderFormTolvik::Human) h->Transform();
    }
    seeker = m.Seekers()[0];
    // The seeker stands in the middle of the roomiest room, facing +Z.
    RoomControllerTolvik* roomiest = m.map()->rooms.front();
    for (auto* r : m.map()->rooms)
      if (r->inRoomItemPos.size() > roomiest->inRoomItemPos.size()) roomiest = r;
    seeker->moveController->Teleport(roomiest->transform()->position());
    seeker->transform()->SetRotation(eng::Quaternion::identity());
  }
  // `h` stands `ahead` units in front of the seeker, `side` to its right; the physics sees
  // it there from the next step on.
  void PutInFront(HiderBotControllerTolvik* h, float ahead, float side = 0) {
    h->moveController->Teleport(seeker->transform()->position() + eng::Vector3{side, 0, ahead});
    h->moveController->Move(h->transform()->position());
    seeker->transform()->SetRotation(eng::Quaternion::identity());
    m.test().Step(1);
  }
  void Disguise(HiderBotControllerTolvik* h) {
    if (h->Form() == HiderFormTolvik::Human) h->Transform();
  }
  // The seeker searches a made-up room whose only target stands at `target`.
  void SearchFor(eng::Vector3 target, int numNeedAttack = 1) {
    BotSeekerMoveData d;
    d.RoomId = -5;  // no such room: UpdateMoveData keeps the list as it is
    d.RoomTargetObject = {target};
    seeker->targetRoomObject = d;
    seeker->curTargetType = TargetType::RoomObject;
    seeker->randomTargetId = 0;
    seeker->targetObjectIndex = 0;
    seeker->numNeedAttack = numNeedAttack;
    seeker->curTargetPos = target;
  }
  BotMatch m{33};
  SeekerBotControllerTolvik* seeker = nullptr;
};

TEST_F(SeekerBots, AStillDisguisedHiderIsNotChasedButAMovingOneIs) {
  Begin();
  HiderBotControllerTolvik* h = m.Hiders()[0];
  PutInFront(h, seeker->seeRange * 0.5f);
  Disguise(h);
  ASSERT_FALSE(h->IsMoving());
  seeker->CheckTargetMove();
  EXPECT_EQ(seeker->curTargetType, TargetType::RoomObject) << "a still disguise looks like furniture";

  // The same hider walking off, still disguised, is seen and chased at once.
  h->moveController->TurnOnOffMover(true);
  h->moveController->Move(h->transform()->position() + eng::Vector3{4, 0, 0});
  ASSERT_TRUE(m.test().StepUntil([&] { return h->IsMoving(); }, 2));
  ASSERT_EQ(h->Form(), HiderFormTolvik::Object);
  seeker->CheckTargetMove();
  EXPECT_EQ(seeker->curTargetType, TargetType::MoveObject);
  EXPECT_EQ(seeker->curTarget, h->transform());
  EXPECT_FALSE(seeker->targetRoomObject) << "the search is dropped for the chase";
}

TEST_F(SeekerBots, AHidersPowerUpHalvesTheSightForTenSeconds) {
  Begin();
  HiderBotControllerTolvik* h = m.Hiders()[0];
  PutInFront(h, seeker->seeRange * 0.7f);
  h->Transform();
  ASSERT_EQ(h->Form(), HiderFormTolvik::Human);
  const float d = eng::Vector3::Distance(h->transform()->position(), seeker->transform()->position());
  ASSERT_GT(d, seeker->seeRange * 0.5f);
  ASSERT_LT(d, seeker->seeRange);
  seeker->CheckTargetMove();
  ASSERT_EQ(seeker->curTargetType, TargetType::MoveObject) << "seen in full sight";
  seeker->curTargetType = TargetType::RoomObject;
  m.gm()->OnHiderGetItem();
  EXPECT_FLOAT_EQ(seeker->seeRangeMultiplier, 0.5f);
  seeker->CheckTargetMove();
  EXPECT_NE(seeker->curTargetType, TargetType::MoveObject) << "out of the halved sight";
  seeker->moveController->Move(seeker->transform()->position());  // it stays for the rest of the test

  m.test().StepSeconds(10.2);
  EXPECT_FLOAT_EQ(seeker->seeRangeMultiplier, 1.0f);
  seeker->CheckTargetMove();
  EXPECT_EQ(seeker->curTargetType, TargetType::MoveObject) << "seen again once the power-up is over";
}

TEST_F(SeekerBots, AHiderFleeingFromTheSwingIsStillStruckAtTheImpact) {
  Begin();
  HiderBotControllerTolvik* h = m.Hiders()[0];
  h->runChance = 1;
  PutInFront(h, 0.8f);
  Disguise(h);
  SearchFor(h->transform()->position());
  seeker->CheckAttack();
  ASSERT_TRUE(seeker->isAttack) << "the swing starts at its chosen target";
  EXPECT_EQ(h->Form(), HiderFormTolvik::Human) << "told of the swing, it fled";

  h->moveController->Teleport(seeker->transform()->position() + eng::Vector3{0, 0, 8});
  m.test().Step(1);
  const int before = m.gm()->curNumHiders;
  seeker->OnAnimationEvent("Attack");
  EXPECT_TRUE(h->isDead) << "found at the swing's start, struck at its impact";
  EXPECT_EQ(m.gm()->curNumHiders, before - 1);
  EXPECT_EQ(m.gm()->curCollectedItem, 0) << "not the player's kill";
  EXPECT_TRUE(seeker->attackObject.empty());
  seeker->OnAnimationEvent("EndAttack");
  EXPECT_FALSE(seeker->isAttack);
}

TEST_F(SeekerBots, WhileSearchingOnlyTheChosenTargetIsStruck) {
  Begin();
  HiderBotControllerTolvik* h = m.Hiders()[0];
  PutInFront(h, 0.8f);
  Disguise(h);
  SearchFor(seeker->transform()->position() + eng::Vector3{-6, 0, -6});
  seeker->CheckAttack();
  EXPECT_FALSE(seeker->attackObject.empty()) << "the hider is in reach";
  EXPECT_FALSE(seeker->isAttack) << "but it is not the target: spared";

  // Chasing, anything in reach is struck.
  seeker->curTargetType = TargetType::MoveObject;
  seeker->targetRoomObject.reset();
  seeker->CheckAttack();
  EXPECT_TRUE(seeker->isAttack);
}

TEST_F(SeekerBots, ASingleTargetRoomIsVisitedOnceEvenWhenTwoVisitsAreWanted) {
  Begin();
  seeker->isPlaying = true;  // the visit counts only during the hunt
  const eng::Vector3 here = seeker->transform()->position();
  for (int trial = 0; trial < 5; ++trial) {
    SearchFor(here, 2);
    seeker->waitMove = SeekerBotControllerTolvik::LingerTime;
    bool movedOn = false;
    for (int frame = 0; frame < 90 && !movedOn; ++frame) {
      seeker->CheckTargetMove();
      movedOn = !seeker->targetRoomObject || seeker->targetRoomObject->RoomId != -5;
      m.test().Step(1);
      seeker->isPlaying = true;
    }
    EXPECT_TRUE(movedOn) << "after about a second at its only target it picks another room";
    if (seeker->targetRoomObject) EXPECT_EQ(seeker->targetObjectIndex, 0);
    seeker->moveController->Teleport(here);
  }
}

TEST_F(SeekerBots, ARoomWithoutTargetsSendsItElsewhereAndNoTargetsAtAllMakeItWander) {
  Begin();
  auto& rooms = m.map()->rooms;
  std::map<RoomControllerTolvik*, std::vector<InRoomObjectData>> saved;
  for (auto* r : rooms) saved[r] = std::exchange(r->inRoomCharacter, {});
  // Only one room has something to strike: every choice ends there.
  RoomControllerTolvik* full = rooms.front();
  for (auto* r : rooms)
    if (saved[r].size() > saved[full].size()) full = r;
  full->inRoomCharacter = saved[full];
  ASSERT_FALSE(full->GetObjectPos().empty());
  for (int i = 0; i < 10; ++i) {
    seeker->targetRoomObject.reset();
    seeker->CheckTargetMove();
    ASSERT_TRUE(seeker->targetRoomObject);
    EXPECT_EQ(seeker->targetRoomObject->RoomId, full->roomId);
  }
  // Nothing anywhere: no draw from an empty list, the bot wanders and asks again.
  full->inRoomCharacter.clear();
  seeker->targetRoomObject.reset();
  seeker->timeRandomMove = 0;
  seeker->CheckTargetMove();
  EXPECT_FALSE(seeker->targetRoomObject);
  EXPECT_FLOAT_EQ(seeker->timeRandomMove, BaseBotControllerTolvik::RandomMoveInterval);
  full->inRoomCharacter = saved[full];
  seeker->CheckTargetMove();
  ASSERT_TRUE(seeker->targetRoomObject) << "a target again: the search resumes";
  for (auto& [r, list] : saved) r->inRoomCharacter = list;
}

TEST(SeekerBotChat, BubblesComeEverySecondOrTwoUntilTheHuntStarts) {
  BotMatch m(34);
  m.gm()->fixedDraws.hudHiderIndex = 1;  // the longest preparation: 15 s
  ASSERT_TRUE(m.Start(kHouse, Team::Seeker));
  SeekerBotControllerTolvik* s = m.Seekers()[0];
  ASSERT_FALSE(s->isPlaying);
  ASSERT_NE(s->textBox, nullptr);
  // A new bubble restarts the bubble from nothing: its scale drops at once, where the
  // shrinking of a finished bubble takes half a second.
  auto bubbles = [&](double seconds) {
    int shown = 0;
    float was = s->textBox->localScale().x;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      m.test().Step(1);
      const float now = s->textBox->localScale().x;
      if ((now > 0.05f && was <= 0.05f) || was - now > 0.5f) ++shown;
      was = now;
    }
    return shown;
  };
  // One every 1 to 2 s: at least three in 6 s.
  EXPECT_GE(bubbles(6), 3);
  ASSERT_TRUE(m.UntilHunt());
  EXPECT_TRUE(s->isPlaying);
  m.test().StepSeconds(2.5);
  EXPECT_FALSE(s->IsInvoking("WaitShowMoreText")) << "the chat chain stops with the hunt";
  m.test().StepSeconds(3.5);
  EXPECT_EQ(bubbles(6), 0) << "no bubble during the hunt";
}

}  // namespace
