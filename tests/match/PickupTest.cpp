// Collectible items, gates and the heart pickup in a running match: who may take or pass
// them, what is left behind (a burst, a sound), the falls, the take-while-falling case and
// the tutorial markers.
#include <gtest/gtest.h>

#include "MatchTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/ItemControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"

using namespace matchtest;

namespace {

constexpr int kHouse = 0;

bool UntilPlaying(MatchWorld& mw) {
  bool started = false;
  mw.gm->StartGame.Add([&] { started = true; });
  return mw.test().StepUntil([&] { return started; }, 20);
}

// Whether effect `sfx` is playing placed (3D) at `at`.
bool PlayingPlacedAt(int sfx, eng::Vector3 at) {
  auto* sound = API::Sound::SoundManager::Ins;
  for (auto& ref : sound->sourcePool) {
    eng::AudioSource* s = ref.get();
    if (s && s->isPlaying() && s->clip() == sound->sfxClips[static_cast<size_t>(sfx)] && s->spatialBlend() == 1.0f &&
        (s->transform()->position() - at).magnitude() < 1e-3f)
      return true;
  }
  return false;
}

// The burst effects the pool has lent out right now.
int ActiveBursts() {
  int n = 0;
  for (auto* b : PoolManagerTolvik::Ins->objectsPool[PoolManagerTolvik::PickupEffectPoolId])
    n += b->gameObject()->activeSelf() ? 1 : 0;
  return n;
}

ItemControllerTolvik* DropHeart(MatchWorld& mw, eng::Vector3 above) {
  auto* heart = mw.pool->GetPoolObject<ItemControllerTolvik>(PoolManagerTolvik::PowerUpPoolId);
  heart->transform()->SetPosition(above);
  heart->Setup();
  return heart;
}

}  // namespace

// Who takes a collectible item: the player only in a hider match, hider bots always,
// seekers never. A take leaves a burst where the item stood and removes the item from the
// match's list; only a hider match counts it.
TEST(Pickups, WhoTakesACollectibleItem) {
  struct Case {
    Team match;
    const char* toucher;  // "player", "hiderBot" or "seekerBot"
    bool taken;
    int counted;
  };
  const Case cases[] = {
      {Team::Hider, "player", true, 1},
      {Team::Hider, "hiderBot", true, 1},
      {Team::Seeker, "player", false, 0},
      {Team::Seeker, "hiderBot", true, 0},
      {Team::Seeker, "seekerBot", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.match == Team::Hider ? "hider match, " : "seeker match, ") + c.toucher);
    MatchWorld mw(21);
    ASSERT_TRUE(mw.StartMatch(kHouse, c.match));
    ASSERT_TRUE(UntilPlaying(mw));
    const size_t before = mw.gm->collectItem.size();
    CollectItemControllerTolvik* item = mw.gm->collectItem.front();
    const eng::Vector3 at = item->transform()->position();
    eng::GameObject* toucher = std::string(c.toucher) == "player"     ? mw.player->gameObject()
                               : std::string(c.toucher) == "hiderBot" ? mw.HiderBots().front()->gameObject()
                                                                      : mw.SeekerBots().front()->gameObject();
    const int bursts = ActiveBursts();
    EXPECT_EQ(item->TryCollect(toucher), c.taken);
    EXPECT_EQ(item->gameObject()->activeSelf(), !c.taken);
    EXPECT_EQ(mw.gm->collectItem.size(), c.taken ? before - 1 : before);
    EXPECT_EQ(mw.gm->curCollectedItem, c.counted);
    EXPECT_EQ(ActiveBursts(), bursts + (c.taken ? 1 : 0));
    if (c.taken) {
      // The item is parked at the pool; nobody is sent there any more.
      auto* next = mw.gm->GetItemClosestToCollect(eng::Vector3::zero());
      EXPECT_NE(next, item);
      bool burstAtItem = false;
      for (auto* b : mw.pool->objectsPool[PoolManagerTolvik::PickupEffectPoolId])
        burstAtItem |= b->gameObject()->activeSelf() && (b->transform()->position() - at).magnitude() < 1e-4f;
      EXPECT_TRUE(burstAtItem);
      EXPECT_TRUE(PlayingPlacedAt(API::Sound::SfxId::PickupTaken, at)) << "the pickup sound where the item stood";
      EXPECT_FALSE(item->TryCollect(toucher)) << "an item is taken once";
    }
  }
}

// The gates drop from 4 units up into place over 0.5 s; hider bots and the hider player go
// through them, a seeker bot never does.
TEST(Pickups, GatesDropAndLetOnlyHidersThrough) {
  MatchWorld mw(22);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(UntilPlaying(mw));
  for (auto* item : std::vector<CollectItemControllerTolvik*>(mw.gm->collectItem)) mw.gm->OnItemCollect(item);
  ASSERT_FALSE(mw.gm->openGate.empty());
  GateControllerTolvik* gate = mw.gm->openGate.front();
  const float landY = gate->transform()->position().y - GateControllerTolvik::kDropHeight;
  mw.test().StepSeconds(0.25);
  EXPECT_GT(gate->transform()->position().y, landY + 3.5f) << "quintic ease-in: still high at half time";
  mw.test().StepSeconds(0.3);
  EXPECT_NEAR(gate->transform()->position().y, landY, 1e-4f);

  TestHiderBot* bot = mw.HiderBots().front();
  EXPECT_TRUE(gate->TryPass(bot->gameObject()));
  EXPECT_EQ(bot->gatesPassed, 1);
  EXPECT_TRUE(gate->TryPass(mw.player->gameObject()));
  EXPECT_EQ(mw.player->gatesPassed, 1);
  EXPECT_FALSE(gate->TryPass(mw.SeekerBots().front()->gameObject()));
}

// A heart falls to the floor over 0.5 s and tips onto its back from 0.4 s; untaken, it
// goes back to the pool after its recycle time.
TEST(Pickups, HeartFallsTipsAndVanishesByItself) {
  MatchWorld mw(23);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ItemControllerTolvik* heart = DropHeart(mw, {3, 4, 2});
  ASSERT_NE(heart->cube, nullptr);
  EXPECT_TRUE(heart->itemRenderer->enabled());
  EXPECT_TRUE(heart->itemCollider->enabled());
  mw.test().StepSeconds(0.38);
  EXPECT_GT(heart->transform()->localPosition().y, 0.5f);
  EXPECT_LT(eng::Quaternion::Angle(heart->cube->localRotation(), eng::Quaternion::identity()), 1.0f) << "not tipping yet";
  mw.test().StepSeconds(0.2);
  EXPECT_NEAR(heart->transform()->localPosition().y, 0, 1e-4f);
  EXPECT_LT(eng::Quaternion::Angle(heart->cube->localRotation(), eng::Quaternion::Euler({-90, 0, 0})), 0.5f);
  // Handed out again, it falls upright again.
  mw.test().StepSeconds(heart->recycleTime);
  EXPECT_FALSE(heart->gameObject()->activeSelf());
  ItemControllerTolvik* again = DropHeart(mw, {3, 4, 2});
  ASSERT_EQ(again, heart);
  EXPECT_LT(eng::Quaternion::Angle(heart->cube->localRotation(), eng::Quaternion::identity()), 1.0f);
}

// A heart taken while still falling stops where it is, disappears from view at once and is
// back in the pool 0.5 s later; its own vanishing no longer applies. A seeker cannot take one.
TEST(Pickups, HeartTakenWhileFallingVanishesAtOnceAndIsPooledLater) {
  MatchWorld mw(24);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ItemControllerTolvik* heart = DropHeart(mw, {3, 4, 2});
  mw.test().StepSeconds(0.2);
  EXPECT_FALSE(heart->TryTake(mw.SeekerBots().front()->gameObject()));
  const float y = heart->transform()->localPosition().y;
  ASSERT_GT(y, 1.0f);
  const int bursts = ActiveBursts();
  TestHiderBot* bot = mw.HiderBots().front();
  ASSERT_TRUE(heart->TryTake(bot->gameObject()));
  EXPECT_EQ(bot->boostersTaken, 1);
  EXPECT_FALSE(heart->itemRenderer->enabled());
  EXPECT_FALSE(heart->itemCollider->enabled());
  EXPECT_EQ(ActiveBursts(), bursts + 1);
  EXPECT_TRUE(PlayingPlacedAt(API::Sound::SfxId::PickupTaken, heart->transform()->position()));
  EXPECT_FALSE(heart->TryTake(mw.player->gameObject())) << "taken once";
  mw.test().StepSeconds(0.3);
  EXPECT_FLOAT_EQ(heart->transform()->localPosition().y, y) << "the fall stopped";
  EXPECT_TRUE(heart->gameObject()->activeSelf());
  mw.test().StepSeconds(0.25);
  EXPECT_FALSE(heart->gameObject()->activeSelf());
}

// Markers: an item or gate marker shows in a hider match up to tutorial step 5 when asked
// for; the heart marker only to a hider at step 7, and the player taking that heart moves
// the tutorial on and hides it (a bot taking it does not).
TEST(Pickups, MarkersFollowTheTutorialStep) {
  struct Case {
    int step;
    Team role;
    bool itemMarker;   // asked for
    bool heartMarker;
  };
  const Case cases[] = {
      {TutorialSteps::FirstStart, Team::Hider, true, false},
      {TutorialSteps::SeekerMatch, Team::Hider, true, false},
      {TutorialSteps::SmashHint, Team::Hider, false, false},
      {TutorialSteps::HeartHint, Team::Hider, false, true},
      {TutorialSteps::HeartHint, Team::Seeker, false, false},
      {TutorialSteps::Done, Team::Hider, false, false},
      {TutorialSteps::FirstStart, Team::Seeker, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + (c.role == Team::Hider ? " hider" : " seeker"));
    MatchWorld mw(25);
    ASSERT_TRUE(mw.StartMatch(kHouse, c.role));
    ASSERT_TRUE(UntilPlaying(mw));
    // Set now: the tutorial steps 1 and 5 would have chosen the role themselves.
    DynamicDataManagerTolvik::Ins->SetTutorialStep(c.step);
    auto* item = mw.pool->GetPoolObject<CollectItemControllerTolvik>(PoolManagerTolvik::CollectItemPoolId);
    item->Setup({0, 0, 0}, nullptr, nullptr, true);
    EXPECT_EQ(item->tutorial->activeSelf(), c.itemMarker);
    item->Setup({0, 0, 0}, nullptr, nullptr, false);
    EXPECT_FALSE(item->tutorial->activeSelf()) << "not asked for";
    auto* gate = mw.pool->GetPoolObject<GateControllerTolvik>(PoolManagerTolvik::GatePoolId);
    gate->Setup({0, 0, 0}, true);
    EXPECT_EQ(gate->tutorial->activeSelf(), c.itemMarker);
    ItemControllerTolvik* heart = DropHeart(mw, {3, 4, 2});
    EXPECT_EQ(heart->tutorial->activeSelf(), c.heartMarker);
  }

  MatchWorld mw(26, TutorialSteps::Done);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  auto* profile = DynamicDataManagerTolvik::Ins;
  profile->SetTutorialStep(TutorialSteps::HeartHint);
  ItemControllerTolvik* byBot = DropHeart(mw, {3, 4, 2});
  ASSERT_TRUE(byBot->TryTake(mw.HiderBots().front()->gameObject()));
  EXPECT_EQ(profile->TutorialStep(), TutorialSteps::HeartHint);
  ItemControllerTolvik* byPlayer = DropHeart(mw, {5, 4, 2});
  ASSERT_TRUE(byPlayer->tutorial->activeSelf());
  ASSERT_TRUE(byPlayer->TryTake(mw.player->gameObject()));
  EXPECT_EQ(profile->TutorialStep(), TutorialSteps::Done);
  EXPECT_FALSE(byPlayer->tutorial->activeSelf());
  int logged = 0;
  for (auto& l : mw.world().log().Lines()) logged += l.find(TutorialSteps::AddStepLog) != std::string::npos;
  EXPECT_GE(logged, 1);
}
