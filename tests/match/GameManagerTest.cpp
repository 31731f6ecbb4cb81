// The match controller on a real map scene: spawning and the preparation countdown, the
// player's role, items and gates, the win and loss rules in their order, continuing after
// a loss, leaving, the tutorial matches and replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "MatchTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "game/api/RemoteConfigManager.h"
#include "game/api/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/VirtualCamera.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/ui/home/LoadingPanelControllerTolvik.h"
#include "game/match/RoomControllerTolvik.h"
#include "game/ui/framework/CanvasManager.h"

using namespace matchtest;

namespace {

constexpr int kHouse = 0;  // "Cozy House"
constexpr int kSchool = 1;  // "Old School"

const MapDataTolvik& Row(int i) { return StaticDataManagerTolvik::Ins->MapData->Data[static_cast<size_t>(i)]; }

// Steps until the playing phase has begun.
bool UntilPlaying(MatchWorld& mw) {
  bool started = false;
  mw.gm->StartGame.Add([&] { started = true; });
  return mw.test().StepUntil([&] { return started; }, 20);
}

}  // namespace

// Spawning fills both teams side by side; the HUD opens at hider index k with 16 - k
// seconds of preparation, counted down once a second to 0.
TEST(GameManagerMatch, SpawnsBothTeamsAndCountsThePreparationDown) {
  MatchWorld mw(3);
  std::vector<int> ticks;
  std::vector<int> hidersWhenHudOpened;
  mw.gm->WaitCountDown.Add([&](int t) {
    if (ticks.empty()) hidersWhenHudOpened.push_back(mw.gm->numHiders);
    ticks.push_back(t);
  });
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  const int k = mw.gm->hudHiderIndex;
  ASSERT_GE(k, 1);
  ASSERT_LE(k, 5);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front(), 16 - k);
  EXPECT_EQ(hidersWhenHudOpened.front(), k) << "the HUD opens when hider index k is reached";
  EXPECT_EQ(mw.HiderBots().size(), size_t(Row(kHouse).NumHider));
  EXPECT_EQ(mw.SeekerBots().size(), size_t(Row(kHouse).NumSeeker));
  // How each bot is set up: BotsAreSetUpAsDrawn.
  ASSERT_TRUE(UntilPlaying(mw));
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], ticks[i - 1] - 1);
  EXPECT_EQ(ticks.back(), 0);
  EXPECT_EQ(mw.Opened("Gameplay"), 1);
  EXPECT_EQ(mw.Opened("SelectRolePopup"), 0) << "the fixed role stands in for the popup";
  // Seekers were sent to their start points when the hunt began.
  for (auto* s : mw.SeekerBots()) EXPECT_EQ(s->teleports, 1);
  EXPECT_EQ(mw.gm->collectItem.size(), size_t(Row(kHouse).NumItemCollect));
  EXPECT_EQ(mw.player->arrows, 1);
}

// The preparation countdown ticks once a second of game time: 13 … 0 for k = 3.
TEST(GameManagerMatch, PreparationOfKEquals3RunsFrom13To0) {
  MatchWorld mw(1);
  mw.gm->fixedDraws.hudHiderIndex = 3;
  std::vector<std::pair<int, double>> ticks;
  std::vector<int> tickSounds;  // the seconds at which the countdown sound started
  mw.gm->WaitCountDown.Add([&](int t) {
    ticks.push_back({t, mw.world().time().time});
    auto* sound = API::Sound::SoundManager::Ins;
    for (auto& src : sound->sourcePool)
      if (src && src->isPlaying() && src->clip() == sound->sfxClips[API::Sound::SfxId::CountdownTick] &&
          src->time() < 0.05f)
        tickSounds.push_back(t);
  });
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
  ASSERT_EQ(mw.gm->hudHiderIndex, 3);
  ASSERT_TRUE(UntilPlaying(mw));
  ASSERT_EQ(ticks.size(), 14u);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(ticks[size_t(i)].first, 13 - i);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i].second - ticks[i - 1].second, 1.0, 0.02);
  EXPECT_EQ(tickSounds, (std::vector<int>{2, 1, 0}));
}

// The draws a test may fix are used as given: the HUD index, both spawn orders, and the
// trial skin and hammer. An order that is not an order of the map's points is drawn instead.
TEST(GameManagerMatch, FixedDrawsAreUsedAsGiven) {
  MatchWorld mw(2);
  mw.gm->FirstRemoteSetting = [] { return true; };
  ASSERT_TRUE(mw.Boot());
  auto reversed = [](size_t n) {
    std::vector<int> v;
    for (size_t i = n; i-- > 0;) v.push_back(int(i));
    return v;
  };
  auto& fixed = mw.gm->fixedDraws;
  fixed.hudHiderIndex = 5;
  fixed.trialSkin = 2;
  fixed.trialHammer = 1;
  std::vector<int> ticks;
  mw.gm->WaitCountDown.Add([&](int t) { ticks.push_back(t); });
  // The map's spawn lists are known once its scene is loaded: a first match loads it.
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
  // The role is set once the Loading screen has finished its bar.
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.player->roleSetups == 1; }, 5));
  MapControllerTolvik* map = mw.map();
  fixed.hiderSpawnOrder = reversed(map->SpawnHiderPos.size());
  fixed.seekerSpawnOrder = reversed(map->SpawnSeekerPos.size());
  ticks.clear();
  mw.gm->OnReplay();
  ASSERT_TRUE(mw.test().StepUntil([&] { return !ticks.empty() && mw.player->roleSetups == 2; }, 20));
  EXPECT_EQ(mw.gm->hudHiderIndex, 5);
  EXPECT_EQ(ticks.front(), 11);
  for (size_t i = 0; i < map->SpawnHiderPos.size(); ++i)
    EXPECT_EQ(mw.gm->hiderSpawnPos[i], map->SpawnHiderPos[map->SpawnHiderPos.size() - 1 - i]) << i;
  for (size_t i = 0; i < map->SpawnSeekerPos.size(); ++i)
    EXPECT_EQ(mw.gm->seekerSpawnPos[i], map->SpawnSeekerPos[map->SpawnSeekerPos.size() - 1 - i]) << i;
  EXPECT_EQ(mw.player->setupSkin, 2);
  const auto& hammers = StaticDataManagerTolvik::Ins->HammerSkinData->Data;
  ASSERT_GE(hammers.size(), 2u);
  EXPECT_EQ(std::any_cast<int>(mw.player->setupParams[1]), hammers[1].ObjectId);

  fixed.hiderSpawnOrder = std::vector<int>{0, 0};
  mw.gm->OnWin();
  mw.gm->OnReplay();
  EXPECT_TRUE(mw.world().log().Contains("the fixed hider spawn order is not an order of the map's"));
  auto sorted = [](std::vector<eng::Transform*> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(mw.gm->hiderSpawnPos), sorted(map->SpawnHiderPos));
}

TEST(GameManagerRole, HiderAndSeekerSetupAndTheirEvents) {
  MatchWorld mw(5);
  std::vector<std::pair<Team, std::string>> chosen;
  mw.gm->PlayerChooseRole.Add([&](Team t, std::string w) { chosen.push_back({t, w}); });
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(mw.test().StepUntil([&] { return !chosen.empty(); }, 20));
  EXPECT_EQ(mw.player->role, Team::Hider);
  EXPECT_EQ(chosen[0].first, Team::Hider);
  EXPECT_EQ(chosen[0].second, mw.gm->curCollectItem->ItemName);
  EXPECT_EQ(mw.gm->numCollectToWin, Row(kHouse).NumItemCollect);
  EXPECT_NE(std::find(mw.gm->hiders.begin(), mw.gm->hiders.end(), mw.player), mw.gm->hiders.end());
  EXPECT_EQ(mw.player->setupSkin, DynamicDataManagerTolvik::Ins->CurSkin());
  ASSERT_EQ(mw.player->setupParams.size(), 2u);
  EXPECT_EQ(std::any_cast<std::string>(mw.player->setupParams[0]), DynamicDataManagerTolvik::Ins->UserName());
  // The player hider starts in the room of its spawn choice.
  ASSERT_NE(mw.player->curInRoom, nullptr);
  bool fromChoices = false;
  for (auto& c : mw.map()->SpawnPlayerHiderPos) fromChoices |= c.StartRoom == mw.player->curInRoom;
  EXPECT_TRUE(fromChoices);
  bool logged = false;
  for (auto& e : mw.Events()) logged |= e.find("level_cozy_house") != std::string::npos && e.find("start") != std::string::npos &&
                                        e.find("hider") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_FALSE(mw.map()->mapViewCam->activeSelf()) << "the overview camera is off once the role is set";
}

TEST(GameManagerRole, SpecialHiderWearsSkin26AndTrialSkinsNeedTheRemoteSwitch) {
  MatchWorld mw(6);
  mw.gm->FirstRemoteSetting = [] { return true; };
  ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.Opened("SelectRolePopup") == 1; }, 20));
  mw.gm->SetupPlayerRole(Team::Hider, true);
  EXPECT_EQ(mw.player->setupSkin, 26);
  EXPECT_EQ(DynamicDataManagerTolvik::Ins->NumRandomSkin(), 0) << "the special hider gets no trial skin";
  mw.gm->SetupPlayerRole(Team::Seeker, false);
  EXPECT_EQ(DynamicDataManagerTolvik::Ins->NumRandomSkin(), 1);
  EXPECT_LE(mw.player->setupSkin, int(StaticDataManagerTolvik::Ins->SeekerSkinData->Data.size()) - 2);
}

// A hider match is won when the time runs out, even after bots died; a seeker match is lost
// with type 1.
TEST(GameManagerEnd, TimeOutWinsForAHiderAndLosesForASeeker) {
  for (Team team : {Team::Hider, Team::Seeker}) {
    MatchWorld mw(8);
    ASSERT_TRUE(mw.StartMatch(kHouse, team));
    ASSERT_TRUE(UntilPlaying(mw));
    if (team == Team::Hider) mw.gm->HiderFound(false, false);
    mw.gm->gameplayTime = 2;
    ASSERT_TRUE(mw.test().StepUntil([&] { return mw.gm->CurState == GameState::End; }, 5));
    if (team == Team::Hider) {
      EXPECT_EQ(mw.Opened("WinPopup"), 0) << "the Win popup waits 2 s";
      mw.test().StepSeconds(2.1);
      ASSERT_EQ(mw.Opened("WinPopup"), 1);
      auto& p = mw.Screen("WinPopup")->inits[0];
      EXPECT_EQ(IntParam(p, 0), Row(kHouse).WinCoinPrize);
      EXPECT_EQ(IntParam(p, 1), Row(kHouse).WinGemPrize);
      EXPECT_EQ(std::any_cast<Team>(p[2]), Team::Hider);
      EXPECT_EQ(DynamicDataManagerTolvik::Ins->MapSaveData[kHouse].NumWin, 1);
      EXPECT_TRUE(mw.player->calls.lastIsWin);
      for (auto* s : mw.SeekerBots()) EXPECT_FALSE(s->calls.lastIsWin);
    } else {
      ASSERT_EQ(mw.Opened("LosePopup"), 1);
      EXPECT_EQ(IntParam(mw.Screen("LosePopup")->inits[0], 0), 1);
      EXPECT_EQ(DynamicDataManagerTolvik::Ins->MapSaveData[kHouse].NumLose, 0) << "the Lose popup records the loss";
      for (auto* h : mw.HiderBots()) EXPECT_TRUE(h->calls.lastIsWin);
      EXPECT_FALSE(mw.player->calls.lastIsWin);
    }
  }
}

// Seeker match with three kills needed: kills by the player count, deaths by other seekers
// only reduce the hiders; the third kill wins while hiders remain.
TEST(GameManagerEnd, SeekerKillsAndTheLastHider) {
  {
    MatchWorld mw(9);
    std::vector<std::pair<int, int>> progress;
    mw.gm->OnItemCollected.Add([&](int a, int b) { progress.push_back({a, b}); });
    ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
    ASSERT_TRUE(UntilPlaying(mw));
    mw.gm->numCollectToWin = 3;
    const int hiders = mw.gm->curNumHiders;
    mw.gm->HiderFound(false, false);  // another seeker's kill
    EXPECT_EQ(mw.gm->curNumHiders, hiders - 1);
    EXPECT_EQ(mw.gm->curCollectedItem, 0);
    mw.gm->HiderFound(false, true);
    mw.gm->HiderFound(false, true);
    EXPECT_EQ(mw.gm->CurState, GameState::Playing);
    mw.gm->HiderFound(false, true);
    EXPECT_EQ(mw.gm->CurState, GameState::End);
    EXPECT_EQ(progress.back(), (std::pair<int, int>{3, 3}));
    EXPECT_GT(mw.gm->curNumHiders, 0);
  }
  // The last hider's death wins whatever the kill count.
  MatchWorld mw2(10);
  ASSERT_TRUE(mw2.StartMatch(kHouse, Team::Seeker));
  ASSERT_TRUE(UntilPlaying(mw2));
  while (mw2.gm->curNumHiders > 1) mw2.gm->HiderFound(false, false);
  EXPECT_EQ(mw2.gm->CurState, GameState::Playing);
  mw2.gm->HiderFound(false, false);
  EXPECT_EQ(mw2.gm->CurState, GameState::End);
  EXPECT_EQ(mw2.gm->curCollectedItem, 0);
}

// A caught player hider loses at once: Lose with [0, map index, ceil(0.25 × WinCoinPrize)].
// A map whose prize is 10 offers 3; Old School's 150 offers 38.
TEST(GameManagerEnd, CaughtPlayerHiderOpensLoseWithTheQuarterPrize) {
  for (int prize : {10, -1}) {
    MatchWorld mw(12);
    ASSERT_TRUE(mw.StartMatch(kSchool, Team::Hider));
    ASSERT_TRUE(UntilPlaying(mw));
    MapDataTolvik tenCoins = Row(kSchool);
    if (prize == 10) {
      tenCoins.WinCoinPrize = 10;
      // The same map scene is loaded: the match restarts on it at once.
      mw.gm->LoadMap(tenCoins);
      ASSERT_TRUE(UntilPlaying(mw));
    }
    mw.gm->HiderFound(true, true);
    ASSERT_EQ(mw.Opened("LosePopup"), 1);
    auto& p = mw.Screen("LosePopup")->inits[0];
    EXPECT_EQ(IntParam(p, 0), 0);
    EXPECT_EQ(IntParam(p, 1), kSchool);
    EXPECT_EQ(IntParam(p, 2), prize == 10 ? 3 : 38);
    EXPECT_EQ(mw.gm->CurState, GameState::End);
  }
}

TEST(GameManagerEnd, WinThenLoseShowsOnlyWinAndGatePassWins) {
  MatchWorld mw(13);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(UntilPlaying(mw));
  int ends = 0;
  mw.gm->EndGame.Add([&] { ++ends; });
  const int before = mw.gm->curNumHiders;
  mw.gm->HiderGoThroughGate(true);
  EXPECT_EQ(mw.gm->curNumHiders, before - 1);
  mw.gm->OnLose(0);
  mw.gm->OnWin();
  mw.test().StepSeconds(2.5);
  EXPECT_EQ(mw.Opened("WinPopup"), 1);
  EXPECT_EQ(mw.Opened("LosePopup"), 0);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(mw.gm->IsPlayingCountdownRunning());
}

// Collecting the last needed item spawns the map's gates once; items not listed, or any
// item in a seeker match, change nothing.
TEST(GameManagerItems, LastItemOpensTheGatesOnce) {
  {
    MatchWorld mw(14);
    ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
    ASSERT_TRUE(UntilPlaying(mw));
    auto items = mw.gm->collectItem;
    ASSERT_EQ(int(items.size()), Row(kHouse).NumItemCollect);
    // Items stand on distinct collectible points of the map.
    for (size_t i = 0; i < items.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        EXPECT_GT((items[i]->transform()->position() - items[j]->transform()->position()).magnitude(), 0.1f);
    // In the hider tutorial's range, exactly one item carries the marker.
    int marked = 0;
    for (auto* item : items) marked += item->tutorial && item->tutorial->activeSelf();
    EXPECT_EQ(marked, 1);
    for (size_t i = 0; i + 1 < items.size(); ++i) {
      EXPECT_TRUE(items[i]->TryCollect(mw.player->gameObject()));
      EXPECT_TRUE(mw.gm->openGate.empty());
    }
    mw.gm->OnItemCollect(items[0]);  // already taken
    EXPECT_EQ(mw.gm->curCollectedItem, int(items.size()) - 1);
    EXPECT_TRUE(items.back()->TryCollect(mw.player->gameObject()));
    EXPECT_EQ(int(mw.gm->openGate.size()), Row(kHouse).NumGate);
    for (auto* h : mw.HiderBots()) EXPECT_EQ(h->calls.canGate, 1);
    EXPECT_EQ(mw.player->calls.canGate, 1);
    mw.gm->OnItemCollect(items.back());
    EXPECT_EQ(int(mw.gm->openGate.size()), Row(kHouse).NumGate) << "gates open once";
  }
  // A seeker match ignores items; one hider bot was sent for them.
  MatchWorld mw2(15);
  ASSERT_TRUE(mw2.StartMatch(kHouse, Team::Seeker));
  ASSERT_TRUE(UntilPlaying(mw2));
  int sent = 0;
  for (auto* h : mw2.HiderBots()) sent += h->calls.canCollect;
  EXPECT_EQ(sent, 1);
  ASSERT_FALSE(mw2.player->CollectItem());
  mw2.gm->OnItemCollect(mw2.gm->collectItem.front());
  EXPECT_EQ(mw2.gm->curCollectedItem, 0);
}

TEST(GameManagerContinue, AddTimeAndRevival) {
  {
    MatchWorld mw(16);
    ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
    ASSERT_TRUE(UntilPlaying(mw));
    mw.gm->gameplayTime = 1;
    ASSERT_TRUE(mw.test().StepUntil([&] { return mw.gm->CurState == GameState::End; }, 3));
    mw.gm->AddTime(20);
    EXPECT_EQ(mw.gm->CurState, GameState::Playing);
    EXPECT_EQ(mw.gm->gameplayTime, 20);
    EXPECT_TRUE(mw.gm->IsPlayingCountdownRunning());
    for (auto* s : mw.SeekerBots()) EXPECT_EQ(s->calls.continues, 1);
    mw.test().StepSeconds(1.05);
    EXPECT_EQ(mw.gm->gameplayTime, 19);
  }
  MatchWorld mw2(17);
  std::vector<int> boosters;
  mw2.gm->OnSpecialUseBooster.Add([&](int b) { boosters.push_back(b); });
  ASSERT_TRUE(mw2.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(UntilPlaying(mw2));
  const int hiders = mw2.gm->curNumHiders;
  mw2.gm->HiderFound(true, true);
  mw2.gm->Revival();
  EXPECT_EQ(mw2.gm->curNumHiders, hiders);
  EXPECT_EQ(mw2.player->revivals, 1);
  EXPECT_NE(mw2.player->revivalRoom, nullptr);
  EXPECT_EQ(boosters, std::vector<int>{0});
  EXPECT_TRUE(mw2.gm->IsPlayingCountdownRunning());
  // A second loss after the revival is a loss again.
  mw2.gm->HiderFound(true, true);
  EXPECT_EQ(mw2.Opened("LosePopup"), 2);
}

TEST(GameManagerLeave, LeavingEndsEveryoneAndReturnsThePool) {
  MatchWorld mw(18);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(UntilPlaying(mw));
  int ends = 0;
  mw.gm->EndGame.Add([&] { ++ends; });
  auto bots = mw.HiderBots();
  mw.gm->OnLeaveGame();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(mw.gm->CurState, GameState::End);
  EXPECT_FALSE(mw.gm->IsPlayingCountdownRunning());
  for (auto* b : bots) {
    EXPECT_EQ(b->calls.endGames, 1);
    EXPECT_FALSE(b->calls.lastIsWin);
    EXPECT_FALSE(b->gameObject()->activeSelf()) << "back in the pool";
  }
  int gameplayTime = mw.gm->gameplayTime;
  mw.test().StepSeconds(2);
  EXPECT_EQ(mw.gm->gameplayTime, gameplayTime) << "no countdown after leaving";
}

// A replay on the loaded map draws everything again without reloading its scene.
TEST(GameManagerReplay, ReplayRedrawsObjectsSpawnsAndBots) {
  MatchWorld mw(19);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(UntilPlaying(mw));
  MapControllerTolvik* map = mw.map();
  auto layout = [&] {
    std::vector<std::pair<int, int>> out;
    for (auto* r : map->rooms)
      for (auto& e : r->inRoomCharacter)
        if (!dynamic_cast<BaseCharacterControllerTolvik*>(e.ObjectController))
          out.push_back({r->roomId, e.ObjectController->CurObjectId() * 1000 + int(e.ObjectController->transform()->position().x * 10)});
    return out;
  };
  auto firstLayout = layout();
  auto firstOrder = mw.gm->hiderSpawnPos;
  mw.gm->OnWin();
  mw.gm->OnReplay();
  ASSERT_EQ(mw.map(), map) << "the loaded map is reused";
  EXPECT_TRUE(map->mapViewCam->activeSelf()) << "the set-up shows the overview camera";
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.HiderBots().size() == size_t(Row(kHouse).NumHider); }, 20));
  EXPECT_NE(layout(), firstLayout);
  EXPECT_NE(mw.gm->hiderSpawnPos, firstOrder);
  EXPECT_EQ(mw.gm->collectItem.size(), 0u) << "items come with the playing phase";
  ASSERT_TRUE(UntilPlaying(mw));
  EXPECT_EQ(mw.player->roleSetups, 2) << "the role is set up again";
  EXPECT_EQ(mw.gm->CurState, GameState::Playing);
}

// The first match: one seeker fewer, the player is a hider without the popup and the
// tutorial opens 2 s later; the second: one hider fewer and the player is a seeker.
TEST(GameManagerTutorial, FirstTwoMatches) {
  {
    MatchWorld mw(20, 1);
    ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
    EXPECT_EQ(mw.SeekerBots().size(), size_t(Row(kHouse).NumSeeker - 1));
    ASSERT_TRUE(mw.test().StepUntil([&] { return mw.Opened("Tutorial") == 1; }, 20));
    EXPECT_EQ(mw.player->role, Team::Hider);
    EXPECT_EQ(mw.Opened("SelectRolePopup"), 0);
    EXPECT_EQ(IntParam(mw.Screen("Tutorial")->inits[0], 0), 0);
    EXPECT_EQ(DynamicDataManagerTolvik::Ins->TutorialStep(), 2);
    // The player moved: 3 s later the second hint, step 3.
    int turnedOff = 0;
    mw.gm->TurnOffTutorial = [&] { ++turnedOff; };
    mw.gm->OffTutorial();
    EXPECT_EQ(turnedOff, 1);
    mw.test().StepSeconds(3.1);
    EXPECT_EQ(mw.Opened("Tutorial"), 2);
    EXPECT_EQ(DynamicDataManagerTolvik::Ins->TutorialStep(), 3);
    // The next set-up makes the second match the seeker tutorial.
    mw.gm->OnWin();
    mw.gm->OnReplay();
    EXPECT_EQ(DynamicDataManagerTolvik::Ins->TutorialStep(), 5);
    EXPECT_TRUE(mw.world().log().Contains("AddTutorialStep"));
  }
  {
    MatchWorld mw(21, 5);
    ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
    EXPECT_EQ(mw.HiderBots().size(), size_t(Row(kHouse).NumHider - 1));
    ASSERT_TRUE(mw.test().StepUntil([&] { return mw.player->roleSetups == 1; }, 20));
    EXPECT_EQ(mw.player->role, Team::Seeker);
    EXPECT_EQ(mw.Opened("SelectRolePopup"), 0);
    // The show-hider booster fired once at once.
    int shown = 0;
    for (auto* h : mw.HiderBots()) shown += h->calls.boosterShown;
    EXPECT_EQ(shown, 1);
  }
}

// A map with fewer hiders than the HUD index opens the HUD after its last hider.
TEST(GameManagerMatch, FewHidersStillOpenTheHud) {
  MatchWorld mw(22);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  MapDataTolvik two = Row(kHouse);
  two.NumHider = 1;
  std::vector<int> ticks;
  mw.gm->WaitCountDown.Add([&](int t) { ticks.push_back(t); });
  mw.gm->LoadMap(two);
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.Opened("Gameplay") == 2; }, 10));
  EXPECT_EQ(mw.HiderBots().size(), 1u);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front(), 15) << "16 - 1: the preparation of a one-hider map";
}

// A map's scene is reused only when it is the requested map's own scene: after Old School
// (row 1), choosing Cozy House (row 0, whose build index 1 equals the last row index) loads
// the house and unloads the school.
TEST(GameManagerMaps, SwitchingMapsLoadsTheRequestedScene) {
  MatchWorld mw(23);
  ASSERT_TRUE(mw.StartMatch(kSchool, Team::Hider));
  MapControllerTolvik* school = mw.map();
  ASSERT_EQ(school->gameObject()->scene()->buildIndex(), Row(kSchool).MapId);
  mw.gm->OnLeaveGame();
  mw.gm->OnPlayButtonClick(kHouse);
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.map() && mw.map() != school && mw.HiderBots().size() == size_t(Row(kHouse).NumHider); }, 30));
  EXPECT_EQ(mw.map()->gameObject()->scene()->buildIndex(), Row(kHouse).MapId);
  EXPECT_EQ(mw.map()->transform()->root()->gameObject()->name(), "MapHouse");
  EXPECT_EQ(mw.world().scenes().GetSceneByBuildIndex(Row(kSchool).MapId), nullptr) << "the school was unloaded";
  EXPECT_EQ(mw.gm->CurMapId(), kHouse);
  // The rooms that were filled are the house's.
  int filled = 0;
  for (auto* r : mw.map()->rooms) filled += static_cast<int>(r->inRoomCharacter.size());
  EXPECT_GT(filled, 0);
}

// Every bot is set up as drawn: seeker bots wear skins 1 … seeker skins − 1 and hider bots
// 1 … hider skins − 2, each gets a bot name no other bot of the match has, a hammer
// variant of the catalogue and the avoidance priority i × 3 + 50 (seekers) or i × 3 + 2
// (hiders), at entry i of the match's spawn order, in the map's start room. Hider bots start
// playing at once, seeker bots only when the hunt begins.
//
// Short tables make the ranges tight: three hider skins leave only skin 1 to hider bots, two
// seeker skins only skin 1 to seeker bots, and exactly as many bot names as bots.
TEST(GameManagerMatch, BotsAreSetUpAsDrawn) {
  for (uint64_t seed : {31u, 32u, 33u, 34u, 35u}) {
    MatchWorld mw(seed);
    ASSERT_TRUE(mw.Boot());
    auto* data = StaticDataManagerTolvik::Ins;
    auto hiderSkins = std::make_shared<HiderSkinDatabaseTolvik>(*data->HiderSkinData);
    hiderSkins->Data.resize(3);
    data->HiderSkinData = hiderSkins;
    auto seekerSkins = std::make_shared<SeekerSkinDatabaseTolvik>(*data->SeekerSkinData);
    seekerSkins->Data.resize(2);
    data->SeekerSkinData = seekerSkins;
    auto bots = std::make_shared<BotDatabaseTolvik>(*data->BotData);
    bots->Data.resize(size_t(Row(kHouse).NumHider + Row(kHouse).NumSeeker));
    data->BotData = bots;
    ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
    std::set<std::string> botNames;
    for (auto& b : data->BotData->Data) botNames.insert(b.BotName);
    std::set<int> hammerObjects;
    for (auto& h : data->HammerSkinData->Data) hammerObjects.insert(h.ObjectId);
    std::set<std::string> given;
    auto check = [&](const CallLog& c, int i, int priorityBase, eng::Transform* spawn) {
      ASSERT_EQ(c.setupParams.size(), 3u);
      auto name = std::any_cast<std::string>(c.setupParams[0]);
      EXPECT_TRUE(botNames.count(name)) << name;
      EXPECT_TRUE(given.insert(name).second) << "bot name " << name << " given twice";
      EXPECT_TRUE(hammerObjects.count(std::any_cast<int>(c.setupParams[1])));
      EXPECT_EQ(std::any_cast<int>(c.setupParams[2]), i * 3 + priorityBase);
      EXPECT_LT((c.setupPos - spawn->position()).magnitude(), 1e-4f) << "bot " << i;
      EXPECT_EQ(c.setupRoom, mw.map()->startRoom);
    };
    auto seekers = mw.SeekerBots();
    for (size_t i = 0; i < seekers.size(); ++i) {
      const CallLog& c = seekers[i]->calls;
      EXPECT_EQ(c.setupSkin, 1) << "seeker skins 1 … 2 - 1";
      check(c, int(i), 50, mw.gm->seekerSpawnPos[i]);
      EXPECT_EQ(c.startPlays, 0) << "seekers wait for the hunt";
    }
    auto hiders = mw.HiderBots();
    for (size_t i = 0; i < hiders.size(); ++i) {
      const CallLog& c = hiders[i]->calls;
      EXPECT_EQ(c.setupSkin, 1) << "hider skins 1 … 3 - 2";
      check(c, int(i), 2, mw.gm->hiderSpawnPos[i]);
      EXPECT_EQ(c.startPlays, 1) << "a hider bot plays right after its set-up";
    }
    EXPECT_EQ(given.size(), bots->Data.size());
    EXPECT_TRUE(mw.gm->canUseBotData.empty());
    // The spawn orders are the map's own points, reordered.
    auto sorted = [](std::vector<eng::Transform*> v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    EXPECT_EQ(sorted(mw.gm->hiderSpawnPos), sorted(mw.map()->SpawnHiderPos));
    EXPECT_EQ(sorted(mw.gm->seekerSpawnPos), sorted(mw.map()->SpawnSeekerPos));
    ASSERT_TRUE(UntilPlaying(mw));
    for (size_t i = 0; i < mw.gm->seekers.size(); ++i) {
      auto* bot = dynamic_cast<TestSeekerBot*>(mw.gm->seekers[i]);
      ASSERT_NE(bot, nullptr);
      EXPECT_EQ(bot->calls.startPlays, 1);
      EXPECT_LT((bot->startPos - mw.map()->StartSeekerPos[i]->position()).magnitude(), 1e-4f)
          << "seeker " << i << " goes to start point " << i;
    }
  }
}

// OnHiderFound during spawning carries the hiders spawned so far and the seekers spawned so
// far; the player adds one to their own team when the role is set up.
TEST(GameManagerMatch, HiderCountEventsFollowSpawningAndTheRole) {
  for (Team team : {Team::Hider, Team::Seeker}) {
    MatchWorld mw(34);
    std::vector<std::pair<int, int>> events;
    std::vector<size_t> seekerBotsAtEvent;
    int roleAt = -1;
    mw.gm->PlayerChooseRole.Add([&](Team, std::string) { roleAt = int(events.size()); });
    mw.gm->OnHiderFound.Add([&](int h, int s) {
      events.push_back({h, s});
      seekerBotsAtEvent.push_back(mw.SeekerBots().size());
    });
    ASSERT_TRUE(mw.StartMatch(kHouse, team));
    ASSERT_TRUE(UntilPlaying(mw));
    const int hiderBots = Row(kHouse).NumHider;
    const int seekerBots = Row(kHouse).NumSeeker;
    ASSERT_GE(roleAt, 1);
    // The role's own raise is the one right after PlayerChooseRole.
    ASSERT_EQ(events.size(), size_t(hiderBots + 1));
    int expectHiders = 0;
    for (size_t i = 0; i < events.size(); ++i) {
      const bool isRole = int(i) == roleAt;
      const bool playerIn = int(i) >= roleAt;
      if (!isRole || team == Team::Hider) ++expectHiders;
      EXPECT_EQ(events[i].first, expectHiders) << "raise " << i;
      const int playerSeeker = team == Team::Seeker && playerIn ? 1 : 0;
      EXPECT_EQ(events[i].second, int(seekerBotsAtEvent[i]) + playerSeeker) << "raise " << i;
    }
    EXPECT_EQ(events.back().first, hiderBots + (team == Team::Hider ? 1 : 0));
    EXPECT_EQ(mw.gm->numSeekers, seekerBots + (team == Team::Seeker ? 1 : 0));
    EXPECT_EQ(mw.gm->numHiders, mw.gm->curNumHiders);
  }
}

// The player seeker starts at entry NumSeeker of the seeker spawn order in the start room,
// needs NumNeedKill kills, chooses "Human", and the start is logged with the role "seeker".
TEST(GameManagerRole, PlayerSeekerStartsAtTheSpareSpawnPoint) {
  MatchWorld mw(35);
  std::vector<std::pair<Team, std::string>> chosen;
  std::vector<std::pair<int, int>> progress;
  mw.gm->PlayerChooseRole.Add([&](Team t, std::string w) { chosen.push_back({t, w}); });
  mw.gm->OnItemCollected.Add([&](int a, int b) { progress.push_back({a, b}); });
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
  ASSERT_TRUE(mw.test().StepUntil([&] { return !chosen.empty(); }, 20));
  EXPECT_EQ(chosen[0], (std::pair<Team, std::string>{Team::Seeker, "Human"}));
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, Row(kHouse).NumNeedKill}}));
  EXPECT_EQ(mw.gm->numCollectToWin, Row(kHouse).NumNeedKill);
  EXPECT_EQ(mw.gm->seekers.back(), mw.player);
  EXPECT_LT((mw.player->transform()->position() -
             mw.gm->seekerSpawnPos[size_t(Row(kHouse).NumSeeker)]->position()).magnitude(), 1e-4f);
  EXPECT_EQ(mw.player->curInRoom, mw.map()->startRoom);
  EXPECT_EQ(mw.gm->CurState, GameState::Playing);
  int starts = 0;
  for (auto& e : mw.Events()) starts += e == "LogEvent level_cozy_house state=start role=seeker";
  EXPECT_EQ(starts, 1);
}

// The win is logged with the player's role: "hider", or "baby" for the special hider.
TEST(GameManagerEnd, WinIsLoggedWithTheRole) {
  for (bool special : {false, true}) {
    MatchWorld mw(36);
    ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
    ASSERT_TRUE(mw.test().StepUntil([&] { return mw.Opened("SelectRolePopup") == 1; }, 20));
    mw.gm->SetupPlayerRole(Team::Hider, special);
    ASSERT_TRUE(UntilPlaying(mw));
    mw.gm->HiderGoThroughGate(true);
    const std::string role = special ? "baby" : "hider";
    auto events = mw.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "LogEvent level_cozy_house state=start role=" + role), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "LogEvent level_cozy_house state=win role=" + role), 1);
  }
}

// Without a switch of its own the controller reads the remote configuration's entry 0.
TEST(GameManagerRole, TrialSkinsFollowTheFirstRemoteEntry) {
  for (const char* data : {"True", "False"}) {
    MatchWorld mw(6);
    auto* rc = mw.world().CreateGameObject("Remote")->AddComponent<API::RemoteConfig::RemoteConfigManager>();
    rc->adGateway.canInitFirebase = [] { return false; };  // keeps the authored value for the whole test
    rc->RemoteData = {{"trial_skin_first_matches", API::RemoteConfig::RemoteConfigDataType::Bool, data}};
    ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
    ASSERT_TRUE(mw.test().StepUntil([&] { return mw.Opened("SelectRolePopup") == 1; }, 20));
    mw.gm->SetupPlayerRole(Team::Seeker, false);
    EXPECT_EQ(DynamicDataManagerTolvik::Ins->NumRandomSkin(), std::string(data) == "True" ? 1 : 0) << data;
  }
}

// Trial skins stop after five: with NumRandomSkin at 5 the player wears the equipped skin.
TEST(GameManagerRole, TrialSkinsStopAfterFive) {
  MatchWorld mw(37);
  mw.gm->FirstRemoteSetting = [] { return true; };
  ASSERT_TRUE(mw.Boot());
  DynamicDataManagerTolvik::Ins->SetNumRandomSkin(4);
  ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.Opened("SelectRolePopup") == 1; }, 20));
  mw.gm->SetupPlayerRole(Team::Hider, false);
  EXPECT_EQ(DynamicDataManagerTolvik::Ins->NumRandomSkin(), 5) << "at 4 a trial skin is still given";
  EXPECT_LE(mw.player->setupSkin, int(StaticDataManagerTolvik::Ins->HiderSkinData->Data.size()) - 2);
  DynamicDataManagerTolvik::Ins->SetCurSkin(3);
  for (int i = 0; i < 5; ++i) {
    mw.gm->SetupPlayerRole(Team::Hider, false);
    EXPECT_EQ(DynamicDataManagerTolvik::Ins->NumRandomSkin(), 5);
    EXPECT_EQ(mw.player->setupSkin, 3);
  }
}

// The first match: the tutorial hint opens 2 s after the player was made a hider. Both
// moments are taken in the frame they happen in, whatever the spawning still does.
TEST(GameManagerTutorial, TheFirstHintOpensTwoSecondsAfterTheRole) {
  MatchWorld mw(38, 1);
  double roleAt = -1;
  mw.gm->PlayerChooseRole.Add([&](Team, std::string) { roleAt = mw.world().time().time; });
  ASSERT_TRUE(mw.Boot());
  mw.gm->OnPlayButtonClick(kHouse);
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.Opened("Tutorial") == 1; }, 30));
  ASSERT_GE(roleAt, 0);
  EXPECT_NEAR(mw.world().time().time - roleAt, 2.0, 0.03);
}

// Until the tutorial is past step 2 every match shows the first sky box; later ones draw
// from the whole list. The fog is off at every load.
TEST(GameManagerMaps, SkyBoxRuleAndFogOff) {
  MatchWorld mw(39);
  SkyBox a, b, c;
  a.top = {1, 0, 0, 1};
  b.top = {0, 1, 0, 1};
  c.top = {0, 0, 1, 1};
  mw.gm->skyBoxMat = {a, b, c};
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  auto& gfx = mw.world().GetService<eng::Graphics>()->settings();
  auto drawn = [&](int step) {
    std::set<std::tuple<float, float, float>> skies;
    for (int i = 0; i < 30; ++i) {
      DynamicDataManagerTolvik::Ins->SetTutorialStep(step);
      gfx.fogMode = eng::FogMode::Linear;
      mw.gm->LoadMap(*mw.gm->CurMapData());
      EXPECT_EQ(gfx.fogMode, eng::FogMode::Off);
      skies.insert({gfx.skyTop.r, gfx.skyTop.g, gfx.skyTop.b});
    }
    return skies;
  };
  using Skies = std::set<std::tuple<float, float, float>>;
  for (int step : {0, 1, 2}) EXPECT_EQ(drawn(step), (Skies{{1, 0, 0}})) << "step " << step;
  EXPECT_EQ(drawn(6), (Skies{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})) << "every sky turns up";
}

// The power-up pickups begin 20 s into the hunt and every 20 s after; the end of the match
// cancels them, and continuing with more time schedules them again 20 s later.
TEST(GameManagerPickups, PowerUpScheduleFollowsTheMatch) {
  MatchWorld mw(40);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
  ASSERT_TRUE(UntilPlaying(mw));
  auto spawned = [&] {
    int n = 0;
    for (auto& l : mw.world().log().Lines()) n += l.find("SpawnItem") != std::string::npos;
    return n;
  };
  mw.test().StepSeconds(19.9);
  EXPECT_EQ(spawned(), 0);
  mw.test().StepSeconds(0.2);
  EXPECT_EQ(spawned(), 1);
  mw.test().StepSeconds(20);
  EXPECT_EQ(spawned(), 2);
  mw.gm->gameplayTime = 1;
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.gm->CurState == GameState::End; }, 3));
  mw.test().StepSeconds(30);
  EXPECT_EQ(spawned(), 2) << "the loss cancelled the schedule";
  mw.gm->AddTime(60);
  mw.test().StepSeconds(19.9);
  EXPECT_EQ(spawned(), 2);
  mw.test().StepSeconds(0.2);
  EXPECT_EQ(spawned(), 3);
}

// The gates land on distinct gate points of the map and exactly one carries the marker.
TEST(GameManagerItems, GatesStandOnDistinctPointsWithOneMarker) {
  MatchWorld mw(41);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(UntilPlaying(mw));
  for (auto* item : std::vector<CollectItemControllerTolvik*>(mw.gm->collectItem)) mw.gm->OnItemCollect(item);
  ASSERT_EQ(int(mw.gm->openGate.size()), Row(kHouse).NumGate);
  mw.test().StepSeconds(0.6);  // the gates have dropped into place
  int marked = 0;
  std::set<eng::Transform*> used;
  for (auto* gate : mw.gm->openGate) {
    marked += gate->tutorial && gate->tutorial->activeSelf();
    eng::Transform* at = nullptr;
    for (auto* p : mw.map()->GateOpenPos)
      if ((p->position() - gate->transform()->position()).magnitude() < 1e-4f) at = p;
    ASSERT_NE(at, nullptr) << "a gate off the map's gate points";
    EXPECT_TRUE(used.insert(at).second) << "two gates on one point";
  }
  EXPECT_EQ(marked, 1);
}

// Start-up opens Loading (type 0) and Home and, once the profile is loaded, sets the zoom's
// field of view; a match opens Loading with type 1 and switches the music to track 1.
TEST(GameManagerMatch, StartUpScreensZoomLoadingAndMusic) {
  MatchWorld mw(42);
  auto* cam = mw.world().CreateGameObject("VCam")->AddComponent<eng::VirtualCamera>();
  mw.gm->virtualCam = cam;
  mw.gm->cameraSize = {61, 51, 71};
  mw.world().prefs().SetInt("CurCameraSizeId", 2);
  ASSERT_TRUE(mw.Boot());
  mw.test().Step(2);
  EXPECT_EQ(mw.Opened("Home"), 1);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 71.0f);
  auto* canvas = mw.canvas;
  ASSERT_TRUE(canvas->LoadedUI.count("Loading"));
  auto* loading = dynamic_cast<LoadingPanelControllerTolvik*>(canvas->LoadedUI.at("Loading"));
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->loadingType, 0);
  mw.gm->OnPlayButtonClick(kHouse);
  EXPECT_EQ(loading->loadingType, 1);
  EXPECT_TRUE(loading->gameObject()->activeInHierarchy());
  EXPECT_FALSE(mw.gm->IsLoadDone);
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.gm->IsLoadDone; }, 20));
  auto* sound = API::Sound::SoundManager::Ins;
  ASSERT_GE(sound->musicClips.size(), 2u);
  ASSERT_NE(sound->musicSource, nullptr);
  EXPECT_EQ(sound->musicSource->clip(), sound->musicClips[1]);
}

// The time-warning sound pauses when the player hider is caught, plays on after a revival,
// and stops at a win and at the next set-up.
TEST(GameManagerContinue, TimeWarningSoundAcrossLossRevivalWinAndSetUp) {
  MatchWorld mw(43);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  ASSERT_TRUE(UntilPlaying(mw));
  mw.gm->PlayWarringTimeSFX();
  eng::AudioSource* warning = mw.gm->warningSFX;
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->isPlaying());
  mw.gm->HiderFound(true, false);
  EXPECT_TRUE(warning->isPaused()) << "the caught hider's Lose popup pauses it";
  mw.gm->Revival();
  EXPECT_TRUE(warning->isPlaying());
  // The revived hider stands at one of the player spawn choices, in that choice's room.
  bool atChoice = false;
  for (auto& c : mw.map()->SpawnPlayerHiderPos)
    atChoice |= (c.SpawnPos->position() - mw.player->transform()->position()).magnitude() < 1e-4f &&
                c.StartRoom == mw.player->revivalRoom;
  EXPECT_TRUE(atChoice);
  mw.gm->HiderGoThroughGate(true);
  EXPECT_FALSE(warning->isPlaying());
  EXPECT_EQ(mw.gm->warningSFX, nullptr);
  // A new set-up stops a warning that still plays.
  mw.gm->PlayWarringTimeSFX();
  warning = mw.gm->warningSFX;
  ASSERT_NE(warning, nullptr);
  mw.gm->OnReplay();
  EXPECT_FALSE(warning->isPlaying());
  EXPECT_EQ(mw.gm->warningSFX, nullptr);
}

// Tutorial steps 2, 3 and 4 all turn the next set-up into the seeker tutorial (step 5).
TEST(GameManagerTutorial, StepsTwoToFourBecomeTheSeekerTutorial) {
  for (int step : {2, 3, 4, 6}) {
    MatchWorld mw(44, step);
    ASSERT_TRUE(mw.Boot());
    mw.gm->OnPlayButtonClick(kHouse);
    ASSERT_TRUE(mw.test().StepUntil([&] { return mw.gm->IsLoadDone; }, 20));
    EXPECT_EQ(DynamicDataManagerTolvik::Ins->TutorialStep(), step == 6 ? 6 : 5) << "step " << step;
    EXPECT_EQ(mw.world().log().Contains("AddTutorialStep"), step != 6) << "step " << step;
  }
}

// The second hint waits 3 s after the player first moved; outside step 2 moving only turns
// the current hint off.
TEST(GameManagerTutorial, SecondHintWaitsThreeSeconds) {
  MatchWorld mw(45, 1);
  ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.Opened("Tutorial") == 1; }, 20));
  int turnedOff = 0;
  mw.gm->TurnOffTutorial = [&] { ++turnedOff; };
  mw.gm->OffTutorial();
  mw.test().StepSeconds(2.9);
  EXPECT_EQ(mw.Opened("Tutorial"), 1);
  mw.test().StepSeconds(0.2);
  EXPECT_EQ(mw.Opened("Tutorial"), 2);
  EXPECT_EQ(IntParam(mw.Screen("Tutorial")->inits[1], 0), 1);
  EXPECT_EQ(DynamicDataManagerTolvik::Ins->TutorialStep(), 3);
  mw.gm->OffTutorial();
  mw.test().StepSeconds(4);
  EXPECT_EQ(turnedOff, 2);
  EXPECT_EQ(mw.Opened("Tutorial"), 2);
  EXPECT_EQ(DynamicDataManagerTolvik::Ins->TutorialStep(), 3);
}

// Leaving closes an open tutorial hint and tells the player it did not win.
TEST(GameManagerLeave, LeavingClosesTheTutorialHint) {
  MatchWorld mw(46, 1);
  ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.Opened("Tutorial") == 1; }, 20));
  ASSERT_TRUE(mw.Screen("Tutorial")->gameObject()->activeInHierarchy());
  mw.gm->OnLeaveGame();
  mw.test().Step(2);
  EXPECT_FALSE(mw.Screen("Tutorial")->gameObject()->activeInHierarchy());
  EXPECT_EQ(mw.player->calls.endGames, 1);
  EXPECT_FALSE(mw.player->calls.lastIsWin);
}

// The camera button steps the zoom over 0.5 s, once however often it is pressed meanwhile,
// and wraps after the third field of view.
TEST(GameManagerServices, ZoomStepsOnceWhileMovingAndWrapsAfterTheThird) {
  MatchWorld mw(43);
  auto* cam = mw.world().CreateGameObject("VCam")->AddComponent<eng::VirtualCamera>();
  mw.gm->virtualCam = cam;
  mw.gm->cameraSize = {60, 46, 76};
  ASSERT_TRUE(mw.Boot());
  mw.test().Step(2);
  ASSERT_FLOAT_EQ(cam->fieldOfView, 60.0f);
  auto* profile = DynamicDataManagerTolvik::Ins;
  mw.gm->ChangeCamView();
  mw.test().StepSeconds(0.25);
  mw.gm->ChangeCamView();  // still moving: ignored
  EXPECT_EQ(profile->CurCameraSizeId(), 1);
  EXPECT_NEAR(cam->fieldOfView, 53.0f, 0.5f);  // linear: half-way at half the time
  mw.test().StepSeconds(0.3);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 46.0f);
  EXPECT_FALSE(mw.gm->isCameraSizeMoving);
  for (float fov : {76.0f, 60.0f}) {
    mw.gm->ChangeCamView();
    mw.test().StepSeconds(0.6);
    EXPECT_FLOAT_EQ(cam->fieldOfView, fov);
  }
  EXPECT_EQ(profile->CurCameraSizeId(), 0);
}

// A hider's power-up fogs the map and tells every seeker for 10 s; a second one 6 s later
// keeps both for 10 s from itself.
TEST(GameManagerServices, ASecondPowerUpKeepsTheFogTenSecondsFromItself) {
  MatchWorld mw(44);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  auto& gfx = mw.world().GetService<eng::Graphics>()->settings();
  ASSERT_EQ(gfx.fogMode, eng::FogMode::Off);
  auto seekersOn = [&] {
    int n = 0;
    for (auto* s : mw.SeekerBots()) n += s->itemOn ? 1 : 0;
    return n;
  };
  const int seekers = static_cast<int>(mw.SeekerBots().size());
  ASSERT_GT(seekers, 0);
  mw.gm->OnHiderGetItem();
  EXPECT_NE(gfx.fogMode, eng::FogMode::Off);
  EXPECT_EQ(seekersOn(), seekers);
  mw.test().StepSeconds(6);
  mw.gm->OnHiderGetItem();
  mw.test().StepSeconds(9.8);
  EXPECT_NE(gfx.fogMode, eng::FogMode::Off);
  EXPECT_EQ(seekersOn(), seekers);
  mw.test().StepSeconds(0.4);
  EXPECT_EQ(gfx.fogMode, eng::FogMode::Off);
  EXPECT_EQ(seekersOn(), 0);
}
