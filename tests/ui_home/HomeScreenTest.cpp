// The Loading screen, the Home screen and its map entries on the shipped templates, the
// real catalogue and profile; the popups Home opens are probes that record their openings.
#include <gtest/gtest.h>

#include <algorithm>

#include "MatchTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/api/AdManager.h"
#include "game/api/SoundManager.h"
#include "sdk/ads/AdsSimulator.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/home/HomePanelControllerTolvik.h"
#include "game/ui/home/LoadingPanelControllerTolvik.h"
#include "game/ui/home/MapButtonControllerTolvik.h"
#include "game/ui/widgets/GemBarControllerTolvik.h"

using matchtest::MatchWorld;

namespace {

constexpr int kHouse = 0, kSchool = 1, kMall = 5;  // rows of content/Data/MapDatabase.json

HomePanelControllerTolvik* Home(MatchWorld& mw) {
  return dynamic_cast<HomePanelControllerTolvik*>(mw.canvas->LoadedUI.at("Home"));
}
LoadingPanelControllerTolvik* Loading(MatchWorld& mw) {
  return dynamic_cast<LoadingPanelControllerTolvik*>(mw.canvas->LoadedUI.at("Loading"));
}
bool Shown(eng::GameObject* go) { return go && go->activeInHierarchy(); }
std::string TextOf(const eng::Ref<eng::Text>& t) { return t ? t->text() : "<none>"; }
// Boots and lets the start-up Loading screen run out, so Home has run its hooks.
void BootPastLoading(MatchWorld& mw) {
  ASSERT_TRUE(mw.Boot());
  ASSERT_TRUE(mw.test().StepUntil([] { return !LoadingPanelControllerTolvik::isOn; }, 8));
  mw.test().Step(2);
}
// The catalogue's map table, swapped for a copy the test may change in place.
std::vector<MapDataTolvik>& EditableMaps() {
  auto* data = StaticDataManagerTolvik::Ins;
  auto copy = std::make_shared<MapDatabaseTolvik>(*data->MapData);
  data->MapData = copy;
  return copy->Data;
}
float MusicVol() {
  float db = 0;
  API::Sound::SoundManager::Ins->mainMix->GetFloat("MusicVol", &db);
  return db;
}

}  // namespace

TEST(LoadingScreen, StartUpBarRunsSixSecondsWithoutWaitingForData) {
  MatchWorld mw(1);
  mw.test().Step(2);  // the match controller opens Loading [0] and Home
  auto* loading = Loading(mw);
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->loadingType, 0);
  EXPECT_TRUE(LoadingPanelControllerTolvik::isOn);
  mw.test().StepSeconds(3);
  EXPECT_NEAR(loading->loadingBarFill->fillAmount(), 0.5f, 0.05f);
  mw.test().StepSeconds(2.5);
  EXPECT_TRUE(Shown(loading->gameObject()));
  mw.test().StepSeconds(0.7);
  EXPECT_FALSE(Shown(loading->gameObject()));
  EXPECT_FALSE(LoadingPanelControllerTolvik::isOn);
}

// Music is silent from the start of a map load until the bar is full, and only touched
// when it is on.
TEST(LoadingScreen, MapLoadSilencesMusicOnlyWhenItIsOn) {
  for (bool musicOn : {true, false}) {
    SCOPED_TRACE(musicOn ? "music on" : "music off");
    MatchWorld mw(2);
    BootPastLoading(mw);
    auto* sound = API::Sound::SoundManager::Ins;
    sound->TurnOnOffMusic(musicOn);
    const float sentinel = -33;  // what an untouched mixer keeps
    if (!musicOn) sound->mainMix->SetFloat("MusicVol", sentinel);
    mw.gm->IsLoadDone = false;
    mw.canvas->OpenUI("Loading", {1}, 99);
    auto* loading = Loading(mw);
    mw.test().StepSeconds(3);  // the map takes its time
    EXPECT_TRUE(Shown(loading->gameObject()));
    EXPECT_FLOAT_EQ(loading->loadingBarFill->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(MusicVol(), musicOn ? API::Sound::SoundManager::kOffVol : sentinel);
    mw.gm->IsLoadDone = true;
    mw.test().StepSeconds(0.5);  // the bar's second half
    EXPECT_TRUE(Shown(loading->gameObject()));
    EXPECT_FLOAT_EQ(MusicVol(), musicOn ? API::Sound::SoundManager::kOffVol : sentinel);
    ASSERT_TRUE(mw.test().StepUntil([&] { return !Shown(loading->gameObject()); }, 2));
    EXPECT_FLOAT_EQ(MusicVol(), musicOn ? sound->onMusicVol : sentinel);
  }
}

// One entry per map, created once and reused; more maps create entries, fewer hide them.
TEST(HomeScreen, MapEntriesFollowTheCatalogueAndAreReused) {
  MatchWorld mw(3);
  BootPastLoading(mw);
  auto* home = Home(mw);
  auto& maps = EditableMaps();
  const size_t shipped = maps.size();
  ASSERT_EQ(home->mapButtons.size(), shipped);
  std::vector<MapButtonControllerTolvik*> first;
  for (auto& b : home->mapButtons) first.push_back(b.get());
  EXPECT_EQ(TextOf(first[kHouse]->mapNameText), maps[kHouse].MapName);
  EXPECT_EQ(first[kHouse]->gameObject()->name(), "Map0");

  maps.push_back(maps[kSchool]);  // a row the profile has no record for yet
  maps.back().MapName = "Extra";
  mw.canvas->OpenUI("Home", {}, 99);
  mw.test().Step(2);
  ASSERT_EQ(home->mapButtons.size(), shipped + 1);
  for (size_t i = 0; i < shipped; ++i) EXPECT_EQ(home->mapButtons[i].get(), first[i]) << "entry " << i << " was rebuilt";
  MapButtonControllerTolvik* extra = home->mapButtons.back().get();
  EXPECT_EQ(TextOf(extra->mapNameText), "Extra");
  EXPECT_TRUE(Shown(extra->lockGroup.get()));

  maps.resize(2);
  mw.canvas->OpenUI("Home", {}, 99);
  mw.test().Step(2);
  ASSERT_EQ(home->mapButtons.size(), shipped + 1);
  for (size_t i = 0; i < home->mapButtons.size(); ++i)
    EXPECT_EQ(home->mapButtons[i]->gameObject()->activeSelf(), i < 2) << "entry " << i;
}

// Locked, unlocked and coming-soon entries: what each shows and where a tap goes.
TEST(HomeScreen, EntriesShowTheirStateAndTapsGoWhereTheyShould) {
  MatchWorld mw(4);
  ASSERT_TRUE(mw.Boot());
  auto* profile = DynamicDataManagerTolvik::Ins;
  profile->MapSaveData[kMall].NumWin = 2;
  profile->MapSaveData[kMall].NumLose = 3;
  profile->SetNumGem(12);
  BootPastLoading(mw);
  auto* home = Home(mw);
  mw.canvas->OpenUI("Home", {}, 99);  // every return to Home shows the latest results
  mw.test().Step(2);
  MapButtonControllerTolvik* house = home->mapButtons[kHouse].get();
  MapButtonControllerTolvik* school = home->mapButtons[kSchool].get();
  MapButtonControllerTolvik* mall = home->mapButtons[kMall].get();

  EXPECT_FALSE(Shown(house->lockGroup.get()));
  EXPECT_TRUE(Shown(school->lockGroup.get()));
  EXPECT_EQ(TextOf(school->gemText), "12/40");
  EXPECT_FALSE(Shown(school->comingSoonText.get()));
  // Coming soon: overlay and notice, no price, and the saved counts all the same.
  EXPECT_TRUE(Shown(mall->lockGroup.get()));
  EXPECT_TRUE(Shown(mall->comingSoonText.get()));
  EXPECT_FALSE(Shown(mall->gemText->gameObject()));
  EXPECT_EQ(TextOf(mall->winNumText), "Win: 2");
  EXPECT_EQ(TextOf(mall->loseNumText), "Lose: 3");

  mall->OnButtonClick();
  ASSERT_EQ(mw.Opened("NotEnoughPopup"), 1);
  EXPECT_EQ(matchtest::IntParam(mw.Screen("NotEnoughPopup")->inits[0], 0), -1);
  school->OnButtonClick();
  ASSERT_EQ(mw.Opened("UnlockPopup"), 1);
  const auto& unlock = mw.Screen("UnlockPopup")->inits[0];
  ASSERT_EQ(unlock.size(), 3u);
  EXPECT_EQ(std::any_cast<CurrencyTolvik>(unlock[0]), CurrencyTolvik::Gem);
  EXPECT_EQ(matchtest::IntParam(unlock, 1), 40);
  EXPECT_EQ(matchtest::IntParam(unlock, 2), kSchool);
  EXPECT_TRUE(Shown(home->gameObject()));

  house->OnButtonClick();
  EXPECT_FALSE(Shown(home->gameObject()));
  ASSERT_NE(mw.gm->CurMapData(), nullptr);
  EXPECT_EQ(mw.gm->CurMapData()->MapName, StaticDataManagerTolvik::Ins->MapData->Data[kHouse].MapName);
}

// Gems gained while Home shows update every locked entry at once; while Home is hidden the
// text waits for the next Init. An unlock elsewhere reaches the entries through the event.
TEST(HomeScreen, GemTextFollowsGainsWhileVisibleAndCatchesUpOnInit) {
  MatchWorld mw(5);
  BootPastLoading(mw);
  auto* home = Home(mw);
  auto* profile = DynamicDataManagerTolvik::Ins;
  MapButtonControllerTolvik* school = home->mapButtons[kSchool].get();
  MapButtonControllerTolvik* farm = home->mapButtons[3].get();
  profile->SetNumGem(12);
  EXPECT_EQ(TextOf(school->gemText), "12/40");
  EXPECT_EQ(TextOf(farm->gemText), "12/120");

  mw.canvas->CloseUI("Home");
  profile->SetNumGem(20);
  EXPECT_EQ(TextOf(school->gemText), "12/40");
  mw.canvas->OpenUI("Home", {}, 99);
  mw.test().Step(2);
  EXPECT_EQ(TextOf(school->gemText), "20/40");

  profile->MapSaveData[kSchool].Unlock = true;
  HomePanelControllerTolvik::OnUpdateModeState.Invoke();
  EXPECT_FALSE(Shown(school->lockGroup.get()));
}

// First launch opens the profile popup (once in the profile's life) and not the daily gift;
// a later return opens the daily gift when a new day has come, and nothing otherwise.
TEST(HomeScreen, FirstLaunchProfilePopupThenDailyGiftOnLaterReturns) {
  MatchWorld mw(6);
  ASSERT_TRUE(mw.Boot());
  auto* profile = DynamicDataManagerTolvik::Ins;
  ASSERT_EQ(profile->TutorialStep(), 0);
  ASSERT_TRUE(profile->CheckNewDay());
  mw.test().StepSeconds(3);
  EXPECT_EQ(mw.Opened("ProfileSetupPopup"), 0) << "the hooks wait for the Loading screen";
  BootPastLoading(mw);
  EXPECT_EQ(mw.Opened("ProfileSetupPopup"), 1);
  EXPECT_EQ(mw.Opened("DailyGiftPopup"), 0);
  EXPECT_EQ(profile->TutorialStep(), 1);
  auto lines = mw.world().log().Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.find("AddTutorialStep") != std::string::npos; }), 1);

  mw.canvas->OpenUI("Home", {}, 99);
  mw.test().Step(3);
  EXPECT_EQ(mw.Opened("ProfileSetupPopup"), 1);
  EXPECT_EQ(mw.Opened("DailyGiftPopup"), 1);

  profile->SetPreDailyGiftTime(mw.world().clock().Now());
  mw.canvas->OpenUI("Home", {}, 99);
  mw.test().Step(3);
  EXPECT_EQ(mw.Opened("DailyGiftPopup"), 1);
}

// Without an ad manager the gem bonus is paid at once; the gem counter moves when the
// fly-in has landed.
TEST(HomeScreen, GemBonusWithoutAdsPaysFiveAndTheCounterWaitsForTheFlyIn) {
  MatchWorld mw(7);
  BootPastLoading(mw);
  auto* home = Home(mw);
  auto* profile = DynamicDataManagerTolvik::Ins;
  auto* bar = home->gameObject()->GetComponentInChildren<GemBarControllerTolvik>(true);
  ASSERT_NE(bar, nullptr);
  eng::Text* counter = bar->gemText.get();
  ASSERT_NE(counter, nullptr);
  const int before = profile->NumGem();
  EXPECT_EQ(counter->text(), std::to_string(before));
  home->OnAddGemButtonClick();
  EXPECT_EQ(profile->NumGem(), before + 5);
  mw.test().StepSeconds(0.5);
  EXPECT_EQ(counter->text(), std::to_string(before));
  mw.test().StepSeconds(1.5);
  EXPECT_EQ(counter->text(), std::to_string(before + 5));
}

// A map that cannot be played returns to Home with a message instead of leaving the player
// on a Loading screen or a bare sky.
TEST(HomeScreen, UnplayableMapsReturnHomeWithAMessage) {
  struct Case {
    const char* what;
    int row;                  // the row the player picks
    int sceneIndex;           // the build index given to that row (-2: as authored)
    const char* message;
    const char* logged;
  } cases[] = {
      {"a missing row", 42, -2, "That map is not available.", "there is no map row 42"},
      {"an announced map", kMall, -2, "Mega Mall is coming soon!", "is announced (coming soon)"},
      {"a scene that does not load", kHouse, 17, "Cozy House could not be loaded. Please pick another map.",
       "(build index 17) did not load"},
      {"a scene without a map controller", kHouse, 6, "Cozy House could not be loaded. Please pick another map.",
       "(build index 6) has no map controller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchWorld mw(8);
    auto list = matchtest::MapBuildList();
    list.push_back("Scenes/NoMapController");  // index 6
    mw.world().scenes().SetBuildList(list);
    BootPastLoading(mw);
    auto& maps = EditableMaps();
    if (c.sceneIndex != -2) maps[size_t(c.row)].MapId = c.sceneIndex;
    auto* home = Home(mw);
    // What the map button does: close Home, then start the map.
    mw.canvas->CloseUI("Home");
    mw.gm->OnPlayButtonClick(c.row);
    ASSERT_TRUE(mw.test().StepUntil([&] { return Shown(home->gameObject()); }, 5));
    mw.test().Step(2);
    EXPECT_FALSE(Shown(Loading(mw)->gameObject()));
    EXPECT_FALSE(LoadingPanelControllerTolvik::isOn);
    EXPECT_EQ(TextOf(home->messageText), c.message);
    EXPECT_TRUE(Shown(home->messageGroup.get()));
    EXPECT_FALSE(mw.gm->IsLoadDone);
    EXPECT_TRUE(mw.world().log().Contains(c.logged));
    // The next opening of Home no longer shows it, and the map after it plays.
    mw.canvas->OpenUI("Home", {}, 99);
    mw.test().Step(2);
    EXPECT_FALSE(Shown(home->messageGroup.get()));
    maps[kHouse].MapId = 1;
    mw.gm->OnPlayButtonClick(kHouse);
    EXPECT_TRUE(mw.test().StepUntil([&] { return mw.gm->IsLoadDone; }, 20));
  }
}

// With the ad manager the gem bonus goes through a rewarded video: a video watched to the
// end pays 5 gems, one closed early pays nothing and leaves Home as it was.
TEST(HomeScreen, GemBonusThroughARewardedVideo) {
  struct Case {
    sdk::ads::Viewer viewer;
    int paid;
  } cases[] = {{sdk::ads::Viewer::Watch, 5}, {sdk::ads::Viewer::CloseEarly, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paid ? "watched" : "closed early");
    MatchWorld mw(9);
    auto* sim = mw.world().GetService<sdk::ads::AdsSimulator>();
    ASSERT_NE(sim, nullptr);
    sdk::ads::AdsSimulatorConfig cfg = sim->config();
    cfg.initLatency = 0.1;
    cfg.viewer = c.viewer;
    cfg.closeEarlyAfter = 0.3;
    cfg.rewarded.fillRate = 1;
    cfg.rewarded.displayFailRate = 0;
    cfg.rewarded.minLatency = cfg.rewarded.maxLatency = 0.2;
    cfg.rewarded.duration = 1;
    sim->SetConfig(cfg);
    ASSERT_NE(mw.world().Instantiate("Prefabs/Managers/AdManager"), nullptr);
    BootPastLoading(mw);
    auto* ads = API::Ads::AdManager::Ins;
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(mw.test().StepUntil([&] { return ads->IsRewardVideoAvailable(); }, 10));
    auto* profile = DynamicDataManagerTolvik::Ins;
    const int before = profile->NumGem();
    Home(mw)->OnAddGemButtonClick();
    EXPECT_EQ(profile->NumGem(), before) << "paid before the video ended";
    mw.test().StepSeconds(6);
    EXPECT_EQ(profile->NumGem(), before + c.paid);
    EXPECT_TRUE(Shown(Home(mw)->gameObject()));
  }
}
