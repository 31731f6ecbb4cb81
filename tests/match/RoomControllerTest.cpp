// Rooms: filling with random objects under the two counting rules, free spots and their
// reservation, and what a seeker may strike in a room.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

using namespace matchtest;

namespace {

// A room of `spots` spots in a row, on the room-volume layer.
RoomControllerTolvik* MakeRoom(eng::World& w, int id, int type, int spots, eng::Vector3 at = {}) {
  auto* go = w.CreateGameObject("Room" + std::to_string(id));
  go->SetLayer(7);
  go->transform()->SetPosition(at);
  auto* room = go->AddComponent<RoomControllerTolvik>();
  room->roomId = id;
  room->roomType = type;
  for (int i = 0; i < spots; ++i) {
    auto* s = w.CreateGameObject("Spot" + std::to_string(i), go->transform());
    s->transform()->SetLocalPosition({1.5f * i, 0, 0});
    room->inRoomItemPos.push_back(s->transform());
  }
  return room;
}

std::set<int> SpotsWithObjects(RoomControllerTolvik* room) {
  std::set<int> out;
  for (auto& e : room->inRoomCharacter)
    for (size_t i = 0; i < room->inRoomItemPos.size(); ++i)
      if ((e.ObjectController->transform()->position() - room->inRoomItemPos[i]->position()).magnitude() < 1e-3f)
        out.insert(static_cast<int>(i));
  return out;
}

}  // namespace

TEST(RoomCountRule, RangesAndRoundingOfBothRules) {
  struct Case {
    int spots;
    bool tutorial;
    float r;
    int count;
  } cases[] = {{9, false, 4.5f, 4}, {9, false, 6.0f, 6}, {9, false, 5.99f, 5}, {9, true, 2.25f, 3},
               {9, true, 4.5f, 5},  {9, true, 3.0f, 3},  {0, false, 0.0f, 0}};
  for (auto& c : cases) {
    auto [lo, hi] = RoomControllerTolvik::ObjectCountRange(c.spots, c.tutorial);
    EXPECT_GE(c.r, lo - 1e-5f);
    EXPECT_LE(c.r, hi + 1e-5f);
    EXPECT_EQ(RoomControllerTolvik::ObjectCount(c.r, c.tutorial), c.count) << c.spots << " spots, r " << c.r;
  }
  EXPECT_FLOAT_EQ(RoomControllerTolvik::ObjectCountRange(9, false).first, 4.5f);
  EXPECT_FLOAT_EQ(RoomControllerTolvik::ObjectCountRange(9, false).second, 6.0f);
  EXPECT_FLOAT_EQ(RoomControllerTolvik::ObjectCountRange(9, true).first, 2.25f);
  EXPECT_FLOAT_EQ(RoomControllerTolvik::ObjectCountRange(9, true).second, 4.5f);
}

// Nine spots get 4, 5 or 6 objects (3, 4 or 5 in the seeker tutorial), every value turns
// up, objects stand on distinct spots and the rest of the spots are the free ones.
TEST(RoomFill, NineSpotsCountsAndFreeSpots) {
  for (int step : {0, 5}) {
    MatchWorld mw(7, step);
    ASSERT_TRUE(mw.Boot());
    auto* room = MakeRoom(mw.world(), 0, 0, 9);
    std::set<int> seen;
    for (int round = 0; round < 60; ++round) {
      mw.pool->RecycleAll();
      room->Setup();
      int c = static_cast<int>(room->inRoomCharacter.size());
      seen.insert(c);
      std::set<int> taken = SpotsWithObjects(room);
      ASSERT_EQ(static_cast<int>(taken.size()), c) << "two objects share a spot";
      std::set<int> freeSpots(room->avalablePos.begin(), room->avalablePos.end());
      ASSERT_EQ(static_cast<int>(room->avalablePos.size()), 9 - c);
      for (int s : taken) EXPECT_FALSE(freeSpots.count(s)) << "spot " << s << " is both taken and free";
      // Each entry carries the match rate of its object in this room type.
      const auto& rates = StaticDataManagerTolvik::Ins->RoomData->Data[0].ObjectMatchValue;
      for (auto& e : room->inRoomCharacter) EXPECT_EQ(e.MatchRate, rates[static_cast<size_t>(e.ObjectController->CurObjectId())]);
    }
    // 6 needs r = 6 exactly (floor of a draw from [4.5, 6]), so only 4 and 5 are sure to turn up.
    std::set<int> allowed = step == 5 ? std::set<int>{3, 4, 5} : std::set<int>{4, 5, 6};
    std::set<int> sure = step == 5 ? std::set<int>{3, 4, 5} : std::set<int>{4, 5};
    for (int c : seen) EXPECT_TRUE(allowed.count(c)) << c << " objects in tutorial step " << step;
    for (int c : sure) EXPECT_TRUE(seen.count(c)) << c << " objects never drawn in tutorial step " << step;
  }
}

TEST(RoomFill, RoomWithoutSpotsStaysEmptyAndOffersNoSpot) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  auto* room = MakeRoom(mw.world(), 3, 1, 0);
  room->Setup();
  EXPECT_TRUE(room->inRoomCharacter.empty());
  EXPECT_FALSE(room->GetRandomMoveToPos().has_value());
}

TEST(RoomFill, UnknownRoomTypeIsReportedAndRatesFallBackTo100) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  auto* room = MakeRoom(mw.world(), 4, 999, 6);
  room->Setup();
  EXPECT_TRUE(mw.world().log().Contains("no room-match row for room type 999"));
  ASSERT_FALSE(room->inRoomCharacter.empty());
  for (auto& e : room->inRoomCharacter) EXPECT_EQ(e.MatchRate, 100);
}

TEST(RoomSpots, ReserveReleaseAndHandOutOnlyFreeSpots) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  auto* room = MakeRoom(mw.world(), 2, 0, 6);
  room->avalablePos = {0, 1, 2, 3, 4, 5};
  room->OnCharacterGetToRandomPos(3);
  EXPECT_FALSE(room->IsPosStillAvalable(3));
  room->OnCharacterGetToRandomPos(3);  // already taken: nothing else changes
  EXPECT_EQ(room->avalablePos.size(), 5u);
  room->SetPosAvalable(3);
  EXPECT_TRUE(room->IsPosStillAvalable(3));

  room->avalablePos = {1, 4};
  std::set<int> handed;
  for (int i = 0; i < 50; ++i) {
    auto d = room->GetRandomMoveToPos();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->RoomId, 2);
    handed.insert(d->PosId);
    EXPECT_LT((d->Pos - room->inRoomItemPos[static_cast<size_t>(d->PosId)]->position()).magnitude(), 1e-4f);
  }
  EXPECT_EQ(handed, (std::set<int>{1, 4}));
  EXPECT_EQ(room->avalablePos.size(), 2u) << "a spot handed out stays free until a bot reaches it";
}

// What a seeker may strike: the room's objects and hider bots, never seeker bots, and the
// player only in a hider match.
TEST(RoomTargets, GetObjectPosPerTeam) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  eng::World& w = mw.world();
  auto* room = MakeRoom(w, 0, 0, 0);
  auto* object = w.CreateGameObject("Object")->AddComponent<BaseObjectControllerTolvik>();
  object->transform()->SetPosition({1, 0, 0});
  auto* hider = w.CreateGameObject("Hider")->AddComponent<TestHiderBot>();
  hider->transform()->SetPosition({2, 0, 0});
  auto* seeker = w.CreateGameObject("Seeker")->AddComponent<TestSeekerBot>();
  seeker->transform()->SetPosition({3, 0, 0});
  mw.player->transform()->SetPosition({4, 0, 0});
  for (BaseObjectControllerTolvik* o : std::initializer_list<BaseObjectControllerTolvik*>{object, hider, seeker, mw.player})
    room->AddObject(o);

  auto xs = [&] {
    std::vector<float> out;
    for (auto p : room->GetObjectPos()) out.push_back(p.x);
    return out;
  };
  mw.gm->SetupPlayerRole(Team::Seeker, false);  // no map: only the team is recorded
  EXPECT_EQ(xs(), (std::vector<float>{1, 2}));
  mw.gm->SetupPlayerRole(Team::Hider, false);
  EXPECT_EQ(xs(), (std::vector<float>{1, 2, 4}));

  room->RemoveObject(hider);
  room->RemoveObject(hider);  // a second removal finds nothing
  EXPECT_EQ(xs(), (std::vector<float>{1, 4}));
}

// Every object is set up on its spot, in this room, and starts playing.
TEST(RoomFill, ObjectsStartPlayingOnTheirSpotsInTheRoom) {
  MatchWorld mw(8);
  ASSERT_TRUE(mw.Boot());
  auto* room = MakeRoom(mw.world(), 5, 0, 9);
  room->Setup();
  ASSERT_FALSE(room->inRoomCharacter.empty());
  const int objects = int(StaticDataManagerTolvik::Ins->ObjectData->Data.size());
  for (auto& e : room->inRoomCharacter) {
    auto* ob = e.ObjectController;
    EXPECT_TRUE(ob->isPlaying);
    EXPECT_EQ(ob->curInRoom, room);
    EXPECT_GE(ob->CurObjectId(), 0);
    EXPECT_LT(ob->CurObjectId(), objects);
  }
  EXPECT_EQ(SpotsWithObjects(room).size(), room->inRoomCharacter.size());
}

// The match rates come from the first room-match row of the room's type, wherever it
// stands in the table.
TEST(RoomFill, MatchRatesComeFromTheFirstRowOfTheRoomType) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  auto* data = StaticDataManagerTolvik::Ins;
  const size_t objects = data->ObjectData->Data.size();
  auto table = std::make_shared<RoomMatchDatabaseTolvik>();
  table->Data = {{4, std::vector<int>(objects, 11)}, {0, std::vector<int>(objects, 22)}, {4, std::vector<int>(objects, 33)}};
  data->RoomData = table;
  auto* kitchen = MakeRoom(mw.world(), 1, 4, 6);
  auto* living = MakeRoom(mw.world(), 2, 0, 6);
  kitchen->Setup();
  living->Setup();
  EXPECT_EQ(kitchen->objectMatchData, std::vector<int>(objects, 11));
  EXPECT_EQ(living->objectMatchData, std::vector<int>(objects, 22));
  for (auto& e : kitchen->inRoomCharacter) EXPECT_EQ(e.MatchRate, 11);
  for (auto& e : living->inRoomCharacter) EXPECT_EQ(e.MatchRate, 22);
}

// A character entering gets the match rate of the object it wears, or 100 when it wears
// none.
TEST(RoomTargets, AddObjectTakesTheRateOfTheWornObject) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  auto* room = MakeRoom(mw.world(), 0, 0, 0);
  room->objectMatchData = {7, 8, 9};
  auto* worn = mw.world().CreateGameObject("Worn")->AddComponent<TestHiderBot>();
  worn->curObjectId = 2;
  auto* first = mw.world().CreateGameObject("First")->AddComponent<TestHiderBot>();
  first->curObjectId = 0;
  auto* human = mw.world().CreateGameObject("Human")->AddComponent<TestHiderBot>();
  room->AddObject(worn);
  room->AddObject(first);
  room->AddObject(human);
  ASSERT_EQ(room->inRoomCharacter.size(), 3u);
  EXPECT_EQ(room->inRoomCharacter[0].MatchRate, 9);
  EXPECT_EQ(room->inRoomCharacter[1].MatchRate, 7);
  EXPECT_EQ(room->inRoomCharacter[2].MatchRate, 100);
  EXPECT_EQ(room->inRoomCharacter[2].ObjectController, human);
}

// A spot freed twice is listed twice (no duplicate check); reaching it takes one entry.
TEST(RoomSpots, FreeingTwiceListsTwiceAndReachingTakesOne) {
  MatchWorld mw;
  ASSERT_TRUE(mw.Boot());
  auto* room = MakeRoom(mw.world(), 2, 0, 4);
  room->avalablePos = {0, 2};
  room->SetPosAvalable(1);
  room->SetPosAvalable(1);
  EXPECT_EQ(room->avalablePos, (std::vector<int>{0, 2, 1, 1}));
  room->OnCharacterGetToRandomPos(1);
  EXPECT_EQ(room->avalablePos, (std::vector<int>{0, 2, 1}));
  EXPECT_TRUE(room->IsPosStillAvalable(1));
}
