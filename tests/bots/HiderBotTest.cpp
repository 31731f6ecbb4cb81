// Hider bots in a real match on the House map: spot reservation between two bots, spots
// given back however a bot leaves them, the disguise by room, flight by runChance, the gate
// rush, the collector's alternation, death, and a full map that leaves a bot wandering
// instead of searching for ever. Most tests freeze the match's bots once the hunt has begun
// and drive one bot's frame steps themselves.
#include <gtest/gtest.h>

#include <algorithm>

#include "BotTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/TextMesh.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/characters/BaseCharacterMoveControllerTolvik.h"
#include "game/characters/TeamLookTolvik.h"
#include "game/characters/bots/HiderBotControllerTolvik.h"
#include "game/characters/bots/SeekerBotControllerTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/RoomControllerTolvik.h"
#include "game/ui/widgets/MotionEffects.h"

using namespace bottest;

namespace {

// Holds one match with a fixed seed. Begin brings it to the hunt and stops everyone; after that a
// test sets a bot's state by hand and calls UpdateMoveTarget or CheckTransform itself, so each
// decision happens at a known moment and not somewhere inside a frame.
class HiderBots : public ::testing::Test {
 protected:
  // A hunt on the House with every bot standing still; the test moves them.
  void Begin(Team role) {
    ASSERT_TRUE(m.Start(kHouse, role));
    ASSERT_TRUE(m.UntilHunt());
    // Nobody hunts: the seekers, the player among them in a seeker match, stand still.
    for (auto* s : m.gm()->seekers) s->isPlaying = false;
    for (auto* h : m.Hiders()) Freeze(h);
    // A match ends when its clock runs out, so the clock is set far beyond what any test here
    // steps through.
    m.gm()->gameplayTime = 1000;
  }
  static void Freeze(HiderBotControllerTolvik* h) {
    h->isPlaying = false;
    // A move order to the place where it already stands replaces whatever destination it was
    // walking to.
    h->moveController->Move(h->transform()->position());
  }
  // Puts `h` on its way to spot `s` (not reached), standing at `at`.
  static void HeadFor(HiderBotControllerTolvik* h, BotHiderMoveData s, eng::Vector3 at) {
    h->moveData = s;
    h->isTargetReach = false;
    h->isGoToItem = false;
    h->countDownToMove = 0;
    h->moveController->TurnOnOffMover(true);
    h->moveController->Teleport(at);
  }
  // The set is sorted by room id and then spot id, so `skip` picks the same entry for the same
  // free spots: from (1,0), (1,2), (2,1) a skip of 2 gives (2,1). `skip` must be below the number
  // of free spots. The second number is also the index into the room's positions.
  BotHiderMoveData FreeSpot(int skip = 0) {
    auto free = m.FreeSpots();
    auto it = free.begin();
    std::advance(it, skip);
    RoomControllerTolvik* room = m.map()->GetRoom(it->first);
    return {it->first, it->second, room->inRoomItemPos[static_cast<size_t>(it->second)]->position()};
  }
  // `h` reached spot `s` and is staying there, disguised.
  void StayAt(HiderBotControllerTolvik* h, BotHiderMoveData s) {
    // Standing exactly on the spot, the bot arrives in the very next update, and that arrival is
    // what reserves the spot.
    HeadFor(h, s, s.Pos);
    h->UpdateMoveTarget();
    ASSERT_TRUE(h->isTargetReach);
    // The disguise depends on the bot being in its spot's room, so the room is set by hand before
    // the form is checked.
    h->curInRoom = m.map()->GetRoom(s.RoomId);
    h->CheckTransform();
    ASSERT_EQ(h->Form(), HiderFormTolvik::Object);
  }
  // Returns null on a map with a single room; the callers use the result unchecked and so rely on
  // the House having at least two.
  RoomControllerTolvik* OtherRoom(int roomId) {
    for (auto* r : m.map()->rooms)
      if (r->roomId != roomId) return r;
    return nullptr;
  }
  BotMatch m{21};
};

// Choosing a spot does not reserve it, arriving does. Both bots hold the same target until the
// first one's update takes it; the second, 3 away, then finds it gone in its own update.
TEST_F(HiderBots, OfTwoHeadingForOneSpotTheFirstThereTakesItAndTheOtherDrawsAnother) {
  Begin(Team::Seeker);
  auto bots = m.Hiders();
  HiderBotControllerTolvik *a = bots[0], *b = bots[1];
  BotHiderMoveData spot = FreeSpot();
  HeadFor(a, spot, spot.Pos + eng::Vector3{0.5f, 0, 0});  // within 0.7
  HeadFor(b, spot, spot.Pos + eng::Vector3{3, 0, 0});
  a->UpdateMoveTarget();
  EXPECT_TRUE(a->isTargetReach);
  EXPECT_FALSE(m.gm()->CheckPosStillAvalable(spot)) << "the spot is taken when the first bot arrives";
  EXPECT_GE(a->countDownToMove, HiderBotControllerTolvik::SpotStayMin);
  EXPECT_LE(a->countDownToMove, HiderBotControllerTolvik::SpotStayMax);

  b->UpdateMoveTarget();
  ASSERT_TRUE(b->moveData);
  EXPECT_FALSE(b->moveData->RoomId == spot.RoomId && b->moveData->PosId == spot.PosId) << "the second draws another";
  EXPECT_FALSE(b->isTargetReach);
  // Counts holders and not just presence: 2 would mean that both bots believe they have the spot.
  EXPECT_EQ(m.ReservedSpots().count({spot.RoomId, spot.PosId}), 1u);
}

// Each way of leaving gets a bot of its own, since the earlier ones are left walking, fleeing or
// dead.
TEST_F(HiderBots, LeavingAReachedSpotAnyWayGivesItBack) {
  Begin(Team::Seeker);
  auto bots = m.Hiders();
  struct Way {
    const char* name;
    std::function<void(HiderBotControllerTolvik*)> leave;
  };
  const Way ways[] = {
      {"moving on", [](HiderBotControllerTolvik* h) { h->countDownToMove = 0; h->UpdateMoveTarget(); }},
      {"going for an item",
       [](HiderBotControllerTolvik* h) {
         // Makes this bot a collector, so that the end of its stay sends it to an item and not to
         // another spot.
         h->CanCollectItem();
         h->countDownToMove = 0;
         h->UpdateMoveTarget();
         EXPECT_TRUE(h->isGoToItem);
       }},
      {"fleeing", [](HiderBotControllerTolvik* h) { h->runChance = 1; h->OnTargetAttack(); }},
      {"dying", [](HiderBotControllerTolvik* h) { h->OnHit(false); }},
  };
  int i = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    HiderBotControllerTolvik* h = bots[static_cast<size_t>(i)];
    // The increment comes after the bot was picked, so bot and skip share a number: the second way
    // uses bots[1] and skips one free spot.
    BotHiderMoveData spot = FreeSpot(i++);
    StayAt(h, spot);
    // Proves that the spot was held beforehand; without this the check after leaving would also
    // pass for a bot that never reserved anything.
    ASSERT_FALSE(m.gm()->CheckPosStillAvalable(spot));
    way.leave(h);
    EXPECT_TRUE(m.gm()->CheckPosStillAvalable(spot)) << "the spot is free again";
    EXPECT_EQ(m.ReservedSpots().count({spot.RoomId, spot.PosId}), 0u);
  }
}

TEST_F(HiderBots, SpotsNeverRunOutOverALongMatch) {
  // Starts the match directly and not through Begin, because here the hiders must go on playing by
  // themselves.
  ASSERT_TRUE(m.Start(kHouse, Team::Seeker));
  ASSERT_TRUE(m.UntilHunt());
  // Seekers that never hunt: the bots go from spot to spot for three minutes.
  for (auto* s : m.gm()->seekers) s->isPlaying = false;
  m.gm()->gameplayTime = 1000;
  // The baseline is every spot free or held at this moment. It is a multiset, so a spot that is
  // both free and held is counted twice and fails the comparison, just as a lost one does.
  const auto all = [&] {
    auto s = m.FreeSpots();
    for (auto& r : m.ReservedSpots()) s.insert(r);
    return s;
  }();
  int arrivals = 0;
  std::map<HiderBotControllerTolvik*, bool> wasAt;
  for (int second = 0; second < 180; ++second) {
    m.test().Step(60);
    auto now = m.FreeSpots();
    for (auto& r : m.ReservedSpots()) now.insert(r);
    ASSERT_EQ(now, all) << "after " << second << " s";
    for (auto* h : m.Hiders()) {
      // Counts the change from not reached to reached, so a long stay is one arrival however many
      // seconds it spans. A bot seen for the first time starts as not reached, so one already at
      // its spot counts too.
      if (h->isTargetReach && !wasAt[h]) ++arrivals;
      wasAt[h] = h->isTargetReach;
    }
  }
  // The floor is on the total over the 180 seconds: with 5 bots it would be 30 arrivals.
  EXPECT_GE(arrivals, static_cast<int>(m.Hiders().size()) * 6) << "every bot moves on from spot to spot";
  EXPECT_GT(m.FreeSpots().size(), 0u);
}

TEST_F(HiderBots, DisguiseIsDroppedLeavingTheSpotsRoomAndTakenAgainInTheNext) {
  Begin(Team::Seeker);
  HiderBotControllerTolvik* h = m.Hiders()[0];
  BotHiderMoveData spot = FreeSpot();
  RoomControllerTolvik* room = m.map()->GetRoom(spot.RoomId);
  RoomControllerTolvik* next = OtherRoom(spot.RoomId);
  // The bot is left where it stands, so the form that follows comes from the room alone and not
  // from having arrived.
  HeadFor(h, spot, h->transform()->position());
  h->curInRoom = room;
  h->CheckTransform();
  EXPECT_EQ(h->Form(), HiderFormTolvik::Object) << "disguised on entering the spot's room, still walking";
  EXPECT_GE(h->CurObjectId(), 0);

  h->curInRoom = next;
  h->CheckTransform();
  EXPECT_EQ(h->Form(), HiderFormTolvik::Human) << "out of the spot's room";
  // An id of -1 and a null model go with human form; a disguised bot has an id of 0 or more and a
  // model.
  EXPECT_EQ(h->CurObjectId(), -1);
  EXPECT_EQ(h->objectModelController, nullptr);

  ASSERT_FALSE(next->avalablePos.empty());
  h->moveData = BotHiderMoveData{next->roomId, next->avalablePos[0], next->inRoomItemPos[0]->position()};
  h->CheckTransform();
  EXPECT_EQ(h->Form(), HiderFormTolvik::Object) << "disguised again in the next spot's room";
  EXPECT_NE(h->objectModelController, nullptr);
}

// The same ended stay is tried against a hunting seeker, a frozen one and a dead one; the first
// alone may keep the bot in place.
TEST_F(HiderBots, AStayThatIsOverWaitsWhileAHuntingSeekerIsNear) {
  Begin(Team::Seeker);
  HiderBotControllerTolvik* h = m.Hiders()[0];
  SeekerBotControllerTolvik* s = m.Seekers()[0];
  BotHiderMoveData spot = FreeSpot();
  StayAt(h, spot);
  s->moveController->Teleport(spot.Pos + eng::Vector3{1.5f, 0, 0});
  s->isPlaying = true;
  h->countDownToMove = 0;
  h->UpdateMoveTarget();
  EXPECT_TRUE(h->isTargetReach) << "a seeker 1.5 away: it keeps still";
  EXPECT_EQ(h->Form(), HiderFormTolvik::Object);
  // The countdown is set again and not left at zero, so the bot asks about seekers at intervals
  // while it stays.
  EXPECT_FLOAT_EQ(h->countDownToMove, HiderBotControllerTolvik::SeekerNearRecheck) << "and looks again in a while";
  EXPECT_FALSE(m.gm()->CheckPosStillAvalable(spot));

  s->isPlaying = false;  // the same seeker, not hunting (before the hunt, or frozen)
  h->countDownToMove = 0;
  h->UpdateMoveTarget();
  EXPECT_FALSE(h->isTargetReach) << "only a hunting seeker holds it";
  EXPECT_TRUE(m.gm()->CheckPosStillAvalable(spot));

  s->isPlaying = true;
  // Leaving made the bot draw a new target, and it is now put there. StayAt takes the spot by
  // value, so handing it the bot's own target is fine although that field is overwritten inside.
  StayAt(h, *h->moveData);
  BotHiderMoveData next = *h->moveData;
  s->isDead = true;
  h->countDownToMove = 0;
  h->UpdateMoveTarget();
  EXPECT_FALSE(h->isTargetReach) << "a dead seeker holds nobody";
  EXPECT_TRUE(m.gm()->CheckPosStillAvalable(next));
  s->isDead = false;
}

TEST_F(HiderBots, ABotThatMakesNoHeadwayGivesUpItsSpotForAnother) {
  Begin(Team::Seeker);
  HiderBotControllerTolvik* h = m.Hiders()[0];
  BotHiderMoveData spot = FreeSpot();
  RoomControllerTolvik* far = OtherRoom(spot.RoomId);
  HeadFor(h, spot, far->inRoomItemPos[0]->position());
  // Jammed: its agent is stopped where it stands.
  h->moveController->TurnOnOffMover(false);
  // Headway is measured from this position and the blocked time from zero, so the time to giving
  // up starts here and not at some earlier walk.
  h->headwayFrom = h->transform()->position();
  h->blockedFor = 0;
  double t = 0, gaveUpAt = -1;
  // The bot is frozen, so the test makes one update per frame and adds 1/60 second each time. If
  // the bot never gives up, the loop ends after 3 seconds with -1, which fails the check below.
  // The tolerance of 0.05 is three frames.
  while (t < 3 && gaveUpAt < 0) {
    m.test().Step(1);
    t += 1.0 / 60;
    h->UpdateMoveTarget();
    ASSERT_TRUE(h->moveData);
    if (!(h->moveData->RoomId == spot.RoomId && h->moveData->PosId == spot.PosId)) gaveUpAt = t;
  }
  EXPECT_NEAR(gaveUpAt, HiderBotControllerTolvik::BlockedSeconds, 0.05) << "it gives up the spot for another";
  EXPECT_FALSE(h->isTargetReach);
}

TEST_F(HiderBots, RunChanceZeroNeverFleesAndOneAlwaysFlees) {
  Begin(Team::Seeker);
  auto bots = m.Hiders();
  struct Case {
    float chance;
    bool flees;
  };
  int i = 0;
  for (Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.chance);
    HiderBotControllerTolvik* h = bots[static_cast<size_t>(i)];
    BotHiderMoveData spot = FreeSpot(i++);
    StayAt(h, spot);
    h->runChance = c.chance;
    // Thirty attacks give a chance of zero many occasions to go wrong, where a single one would
    // prove little. A bot that flees ends the loop at once, as it is no longer an object.
    for (int k = 0; k < 30 && h->Form() == HiderFormTolvik::Object; ++k) h->OnTargetAttack();
    EXPECT_EQ(h->Form(), c.flees ? HiderFormTolvik::Human : HiderFormTolvik::Object);
    EXPECT_EQ(h->isTargetReach, !c.flees);
    EXPECT_EQ(m.gm()->CheckPosStillAvalable(spot), c.flees);
    if (c.flees) {
      ASSERT_TRUE(h->moveData);
      // No wait is left, so the flight is not held up by the rest of the stay.
      EXPECT_EQ(h->countDownToMove, 0);
      EXPECT_TRUE(h->moveController->navAgent->enabled()) << "running";
    }
  }
  // A bot in human form has nothing to drop.
  HiderBotControllerTolvik* human = bots[2];
  human->runChance = 1;
  human->OnTargetAttack();
  EXPECT_EQ(human->Form(), HiderFormTolvik::Human);
}

TEST_F(HiderBots, GatesReleaseAStayingBotAtOnceInHumanFormAndItEscapes) {
  Begin(Team::Hider);
  HiderBotControllerTolvik* h = m.Hiders()[0];
  BotHiderMoveData spot = FreeSpot();
  StayAt(h, spot);
  // This one bot plays again, because its own frames must notice the gates and walk it there.
  h->isPlaying = true;
  // A copy, because collecting an item removes it from the manager's list, which must not change
  // while it is being looped over.
  auto items = m.gm()->collectItem;
  for (auto* item : items) m.gm()->OnItemCollect(item);
  ASSERT_FALSE(m.gm()->openGate.empty());
  ASSERT_TRUE(h->canGoThroughtGate);

  m.test().Step(1);
  EXPECT_TRUE(m.gm()->CheckPosStillAvalable(spot)) << "the spot is given back at once";
  EXPECT_EQ(h->Form(), HiderFormTolvik::Human);
  ASSERT_TRUE(h->moveData);
  // A target with id -1 is a bare position and not a hiding spot, so nothing is reserved for it;
  // items use the same mark.
  EXPECT_EQ(h->moveData->PosId, -1);
  GateControllerTolvik* gate = m.gm()->GetGateController(h->transform()->position());
  EXPECT_LT(eng::Vector3::Distance(h->moveData->Pos, gate->transform()->position()), 0.01f);

  const int before = m.gm()->curNumHiders;
  ASSERT_TRUE(m.test().StepUntil([&] { return h->isGoThroughtGate; }, 30)) << "the bot walks through a gate";
  // (A standing bot that a gate fell on has gone through it too.)
  int escaped = 0;
  for (auto* b : m.Hiders()) escaped += b->isGoThroughtGate ? 1 : 0;
  EXPECT_EQ(m.gm()->curNumHiders, before - escaped);
  EXPECT_EQ(h->curInRoom, nullptr) << "beyond the gates it is in no room";
  EXPECT_FALSE(h->CanBeTarget());
  // Taken after the escape, so that the hit and the second pass through the gate below can be
  // shown to leave the count alone.
  const int after = m.gm()->curNumHiders;
  h->OnHit(false);
  h->GoThroughGate();
  EXPECT_FALSE(h->isDead) << "an escaped bot is out of the match";
  EXPECT_EQ(m.gm()->curNumHiders, after) << "and counted out once";
  EXPECT_FALSE(h->CollectItem());
}

TEST_F(HiderBots, TheCollectorAlternatesSpotAndNearestItem) {
  Begin(Team::Seeker);
  HiderBotControllerTolvik* h = m.Hiders()[0];
  h->CanCollectItem();
  BotHiderMoveData spot = FreeSpot();
  StayAt(h, spot);
  h->countDownToMove = 0;
  h->UpdateMoveTarget();
  ASSERT_TRUE(h->isGoToItem);
  CollectItemControllerTolvik* nearest = m.gm()->GetItemClosestToCollect(h->transform()->position());
  ASSERT_NE(nearest, nullptr);
  // The target stores a position and not the item itself, so the two are matched by distance.
  EXPECT_LT(eng::Vector3::Distance(h->moveData->Pos, nearest->transform()->position()), 0.01f);
  EXPECT_EQ(h->moveData->PosId, -1);

  // Skips the walk; the arrival itself is still decided by the update that follows.
  h->moveController->Teleport(h->moveData->Pos);
  h->UpdateMoveTarget();
  EXPECT_TRUE(h->isTargetReach) << "at the item";
  EXPECT_GE(h->countDownToMove, HiderBotControllerTolvik::ItemStayMin);
  EXPECT_LE(h->countDownToMove, HiderBotControllerTolvik::ItemStayMax);
  h->countDownToMove = 0;
  h->UpdateMoveTarget();
  EXPECT_FALSE(h->isGoToItem) << "then a spot again";
  ASSERT_TRUE(h->moveData);
  EXPECT_GE(h->moveData->PosId, 0);

  // With no item left the collector simply goes from spot to spot.
  for (auto* item : std::vector<CollectItemControllerTolvik*>(m.gm()->collectItem)) m.gm()->OnItemCollect(item);
  ASSERT_TRUE(m.gm()->collectItem.empty());
  // Puts it at the end of a spot stay again, the point at which an item would have come next.
  StayAt(h, *h->moveData);
  h->countDownToMove = 0;
  h->UpdateMoveTarget();
  EXPECT_FALSE(h->isGoToItem);
  ASSERT_TRUE(h->moveData);
  EXPECT_GE(h->moveData->PosId, 0);
}

TEST_F(HiderBots, AFullMapLeavesTheBotWanderingUntilASpotFrees) {
  Begin(Team::Seeker);
  HiderBotControllerTolvik* h = m.Hiders()[0];
  std::map<RoomControllerTolvik*, std::vector<int>> saved;
  // Empties every room's free list and keeps the old contents in `saved`, so that one spot can be
  // handed back later.
  for (auto* r : m.map()->rooms) saved[r] = std::exchange(r->avalablePos, {});
  h->moveData.reset();
  h->isTargetReach = false;
  h->countDownToMove = 0;
  // Makes a random move due at once; finding the timer back at its full interval then shows that
  // one was made.
  h->timeRandomMove = 0;
  h->UpdateMoveTarget();
  EXPECT_FALSE(h->moveData) << "no spot to go to";
  EXPECT_FLOAT_EQ(h->timeRandomMove, BaseBotControllerTolvik::RandomMoveInterval) << "it wanders meanwhile";
  h->UpdateMoveTarget();
  EXPECT_FALSE(h->moveData);

  // Begins with some room so that the pointer is set, then ends on the last one that had free
  // spots. The map is sorted by address, so which room that is can differ between runs, and the
  // checks compare with `room` and not with a fixed id.
  RoomControllerTolvik* room = saved.begin()->first;
  for (auto& [r, spots] : saved)
    if (!spots.empty()) room = r;
  // With exactly one free spot the draw has a single possible result, so it can be checked by id.
  room->avalablePos = {saved[room].front()};
  h->UpdateMoveTarget();
  ASSERT_TRUE(h->moveData) << "a spot freed: it heads there";
  EXPECT_EQ(h->moveData->RoomId, room->roomId);
  EXPECT_EQ(h->moveData->PosId, saved[room].front());
}

// A hit must count once and end everything the bot was showing: its disguise, its arrow and its
// walking. The bot therefore starts disguised and revealed, so that there is something to take
// away.
TEST_F(HiderBots, ADeadBotCountsOnceFadesAndGoesBackToThePool) {
  Begin(Team::Seeker);
  HiderBotControllerTolvik* h = m.Hiders()[0];
  StayAt(h, FreeSpot());
  h->BoosterShow();
  ASSERT_TRUE(h->boosterArrow->gameObject()->activeSelf()) << "revealed";
  const int before = m.gm()->curNumHiders, kills = m.gm()->curCollectedItem;
  // The argument marks a hit by the player, which is why the kill count rises as well as the
  // number of hiders falling.
  h->OnHit(true);
  EXPECT_TRUE(h->isDead);
  EXPECT_EQ(h->Form(), HiderFormTolvik::Human) << "it dies in human form";
  EXPECT_EQ(m.gm()->curNumHiders, before - 1);
  EXPECT_EQ(m.gm()->curCollectedItem, kills + 1) << "the player's kill";
  EXPECT_FALSE(h->boosterArrow->gameObject()->activeSelf());
  EXPECT_FALSE(h->CanBoosterShow());
  EXPECT_FALSE(h->moveController->navAgent->enabled());
  h->OnHit(true);
  h->BoosterShow();
  h->Transform();
  EXPECT_EQ(m.gm()->curNumHiders, before - 1) << "a second hit on a body changes nothing";
  EXPECT_FALSE(h->boosterArrow->gameObject()->activeSelf());
  EXPECT_EQ(h->Form(), HiderFormTolvik::Human);
  // The body is still shown right after death; it goes back to the pool later, when its object is
  // switched off.
  EXPECT_TRUE(h->gameObject()->activeSelf());
  ASSERT_TRUE(m.test().StepUntil([&] { return !h->gameObject()->activeSelf(); }, 8)) << "faded and pooled";
}

// When the hunt begins on any map every hider bot is still and disguised (at its spot, or,
// when it was still on its way, where it stood), so the seekers are let loose on a settled
// team; no stay has run out during the preparation, and the first stays of the hunt are
// drawn per bot, so the bots set off one by one.
TEST(HiderBotsAtTheHunt, AreSettledAndDisguisedAndSetOffOneByOne) {
  // Five maps with two seeds make ten matches. Odd rows are played as hider and even ones as
  // seeker, so both roles are covered without doubling the runs.
  for (int mapIndex = 0; mapIndex < 5; ++mapIndex)
    for (uint64_t seed : {3u, 4u}) {
      SCOPED_TRACE("map row " + std::to_string(mapIndex) + ", seed " + std::to_string(seed));
      BotMatch m(seed);
      ASSERT_TRUE(m.Start(mapIndex, mapIndex % 2 ? Team::Hider : Team::Seeker)) << m.LogTail();
      bool hunting = false;
      // Registered before any stepping, so a hunt that begins while the test waits for a bot to
      // arrive is not missed.
      int token = m.gm()->StartGame.Add([&] { hunting = true; });
      // During the preparation a bot at its spot keeps its stay as it was.
      HiderBotControllerTolvik* early = nullptr;
      ASSERT_TRUE(m.test().StepUntil([&] {
        for (auto* h : m.Hiders())
          if (h->isTargetReach) early = h;
        return early || hunting;
      }, 20));
      // The wait ends on an arrival or on the hunt, so with no hunt yet `early` is surely set and
      // can be used below.
      ASSERT_FALSE(hunting) << "no bot had reached its spot before the hunt";
      const float stay = early->countDownToMove;
      m.test().Step(30);
      // Half a second has passed; if the hunt began within it, the stay may have been drawn anew
      // and is not compared.
      if (!hunting) {
        EXPECT_TRUE(early->isTargetReach);
        EXPECT_FLOAT_EQ(early->countDownToMove, stay) << "a stay does not run before the hunt";
      }
      ASSERT_TRUE(m.test().StepUntil([&] { return hunting; }, 20));
      m.gm()->StartGame.Remove(token);
      m.test().Step(2);  // the movers report a stop on their next frame

      // Each starts at the opposite end of the range so that the bots' values replace it: stays of
      // 4, 11 and 7 give 4 and 11, a spread of 7.
      float first = HiderBotControllerTolvik::FirstStayMax, last = HiderBotControllerTolvik::FirstStayMin;
      for (auto* h : m.Hiders()) {
        SCOPED_TRACE(h->gameObject()->name());
        EXPECT_TRUE(h->isTargetReach || !h->moveData) << "at its spot, or stopped where it stood";
        EXPECT_EQ(h->Form(), HiderFormTolvik::Object);
        EXPECT_FALSE(h->IsMoving());
        // The slack covers the two frames stepped since the hunt began, about 0.03 seconds of
        // countdown.
        EXPECT_GE(h->countDownToMove, HiderBotControllerTolvik::FirstStayMin - 0.1f) << "a first stay of the hunt";
        EXPECT_LE(h->countDownToMove, HiderBotControllerTolvik::FirstStayMax);
        first = std::min(first, h->countDownToMove);
        last = std::max(last, h->countDownToMove);
      }
      EXPECT_GT(last - first, 5.0f) << "the first stays end together";
    }
}

}  // namespace

namespace {

// The colour-blind look: teammates' name labels carry their team's shape and safe colour,
// and follow the setting when it changes in the middle of a match.
TEST(TeamLabels, ColourBlindModeAddsTheTeamShapeAndSafeColour) {
  BotMatch m;
  ASSERT_TRUE(m.Start(kHouse, Team::Hider));
  ASSERT_TRUE(m.UntilHunt());
  DesktopSettingsTolvik* settings = DesktopSettingsTolvik::Get(m.world());
  ASSERT_NE(settings, nullptr);
  ASSERT_FALSE(m.Hiders().empty());
  HiderBotControllerTolvik* h = m.Hiders().front();
  ASSERT_NE(h->playerName, nullptr);
  // Text and colour are kept from the normal look, to compare with after switching on and again
  // after switching off.
  const std::string name = h->playerName->text();
  const eng::Color authored = h->playerName->color;
  ASSERT_FALSE(name.empty());
  // Searching backwards from position 0 tests the very start of the text: 0 means it begins with
  // the shape, npos that it does not.
  EXPECT_EQ(name.rfind("\xE2\x97\x8F", 0), std::string::npos) << "no shape in the normal look";

  settings->SetColorBlind(true);
  EXPECT_EQ(h->playerName->text(), "\xE2\x97\x8F " + name);
  EXPECT_EQ(h->playerName->color, TeamLook(Team::Hider, true).color);
  auto* player = PlayerControllerTolvik::Ins;
  ASSERT_NE(player, nullptr);
  if (player->playerName) {
    EXPECT_EQ(player->playerName->text().rfind("\xE2\x97\x8F ", 0), 0u) << player->playerName->text();
  }
  settings->SetColorBlind(false);
  // The exact name must come back, so the shape may not stay in the text or be taken for part of
  // the name.
  EXPECT_EQ(h->playerName->text(), name);
  EXPECT_EQ(h->playerName->color, authored);
}

}  // namespace
