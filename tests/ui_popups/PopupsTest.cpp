// The settings, profile, unlock, not-enough and rate popups on their shipped templates, with
// the real profile, sound manager and match controller.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/api/AdManager.h"
#include "game/api/SoundManager.h"
#include "game/data/CurrencyTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/home/HomePanelControllerTolvik.h"
#include "game/ui/popups/NotEnoughtPopupControllerTolvik.h"
#include "game/ui/popups/PlayerNameTolvik.h"
#include "game/ui/popups/ProfileSetupPopupControllerTolvik.h"
#include "game/ui/popups/RatePopupControllerTolvik.h"
#include "game/ui/popups/SettingPopupControllerTolvik.h"
#include "game/ui/popups/UnlockPopupControllerTolvik.h"
#include "sdk/ads/AdsSimulator.h"
#include "sdk/review/InAppReview.h"

using matchtest::MatchWorld;
using popuptest::Count;
using popuptest::Open;
using popuptest::Shown;
using popuptest::Tap;

namespace {

constexpr int kHouse = 0, kSchool = 1;  // rows of content/Data/MapDatabase.json
const char* const kSettingRows = "Popup/SettingPopup/Content/Window/Rows/";
const char* const kNameEventSetting = "LogEvent ui_btn_click btn=change_name ui=setting";
const char* const kNameEventProfile = "LogEvent ui_btn_click btn=change_name ui=profile";

DynamicDataManagerTolvik* Profile() { return DynamicDataManagerTolvik::Ins; }

}  // namespace

// ---- settings ----------------------------------------------------------------------------

// From Home nothing is paused and closing leaves the time scale alone; from the match the
// match freezes and the time warning pauses until the popup closes.
TEST(SettingPopup, FromHomePausesNothingFromTheMatchFreezesUntilClosed) {
  struct Case {
    int opener;
    float scaleWhileOpen;
    bool warningPaused;
  } cases[] = {{0, 0.5f, false}, {1, 0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("opener " + std::to_string(c.opener));
    MatchWorld mw(11, popuptest::kPastTutorial);
    ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
    ASSERT_TRUE(popuptest::LoadingGone(mw));
    mw.gm->PlayWarringTimeSFX();
    eng::AudioSource* warning = mw.gm->warningSFX;
    ASSERT_NE(warning, nullptr);
    // From Home, a scale someone else set stays as it is.
    if (c.opener == 0) mw.world().time().timeScale = 0.5f;
    auto* popup = Open<SettingPopupControllerTolvik>(mw, "SettingPopup", {c.opener});
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isAnimRuning) << "the slide ran on unscaled time";
    EXPECT_EQ(Shown(popup->pauseGroup.get()), c.opener != 0);
    EXPECT_EQ(Shown(popup->settingGroup.get()), c.opener == 0);
    EXPECT_FLOAT_EQ(mw.world().time().timeScale, c.scaleWhileOpen);
    EXPECT_EQ(warning->isPaused(), c.warningPaused);

    ASSERT_TRUE(Tap(mw, "Popup/SettingPopup/Content/Window/CloseSlot/CloseButton"));
    mw.test().StepSeconds(0.7);
    EXPECT_FALSE(Shown(popup->gameObject()));
    EXPECT_FLOAT_EQ(mw.world().time().timeScale, c.opener == 0 ? 0.5f : 1.0f);
    EXPECT_FALSE(warning->isPaused());
  }
}

// Home from the paused match: the match is left (no loss recorded), Home opens, the HUD
// closes, time runs again and the quit is logged with the role.
TEST(SettingPopup, HomeFromThePausedMatchLeavesItWithoutALoss) {
  MatchWorld mw(12, popuptest::kPastTutorial);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
    ASSERT_TRUE(popuptest::LoadingGone(mw));
  const int losesBefore = Profile()->MapSaveData[kHouse].NumLose;
  auto* popup = Open<SettingPopupControllerTolvik>(mw, "SettingPopup", {1});
  ASSERT_TRUE(Tap(mw, std::string(kSettingRows) + "PauseGroup/HomeSlot/HomeButton"));
  EXPECT_FLOAT_EQ(mw.world().time().timeScale, 0.0f) << "still frozen while the popup slides out";
  mw.test().StepSeconds(0.7);
  EXPECT_FALSE(Shown(popup->gameObject()));
  EXPECT_FLOAT_EQ(mw.world().time().timeScale, 1.0f);
  EXPECT_EQ(mw.gm->CurState, GameState::End);
  EXPECT_TRUE(Shown(mw.canvas->LoadedUI.at("Home")->gameObject()));
  EXPECT_FALSE(Shown(mw.canvas->LoadedUI.at("Gameplay")->gameObject()));
  EXPECT_EQ(Count(mw, "LogEvent level_cozy_house state=quit role=seeker"), 1);
  EXPECT_EQ(Profile()->MapSaveData[kHouse].NumLose, losesBefore);
}

// The switches flip the sound manager and show its new state.
TEST(SettingPopup, SwitchesFlipSoundAndMusicAndShowTheirState) {
  MatchWorld mw(13, popuptest::kPastTutorial);
  ASSERT_TRUE(mw.Boot());
    ASSERT_TRUE(popuptest::LoadingGone(mw));
  auto* sound = API::Sound::SoundManager::Ins;
  auto* popup = Open<SettingPopupControllerTolvik>(mw, "SettingPopup", {0});
  auto picture = [](eng::Ref<eng::Button>& b) { return b->GetComponent<eng::Image>()->sprite; };
  EXPECT_EQ(picture(popup->sfxButton), popup->buttonBg[1]);
  ASSERT_TRUE(Tap(mw, std::string(kSettingRows) + "SoundRow/Switch"));
  EXPECT_FALSE(sound->IsSFXOn());
  EXPECT_EQ(picture(popup->sfxButton), popup->buttonBg[0]);
  EXPECT_TRUE(sound->IsMusicOn());
  ASSERT_TRUE(Tap(mw, std::string(kSettingRows) + "MusicRow/Switch"));
  EXPECT_FALSE(sound->IsMusicOn());
  EXPECT_EQ(picture(popup->musicButton), popup->buttonBg[0]);
  // Reopened, the popup shows the state the manager has now.
  popup->Close();
  Open<SettingPopupControllerTolvik>(mw, "SettingPopup", {0});
  EXPECT_EQ(picture(popup->sfxButton), popup->buttonBg[0]);
  EXPECT_EQ(picture(popup->musicButton), popup->buttonBg[0]);
}

// Display & controls opens the desktop settings page above, in both forms; the settings
// popup (and the pause) stays underneath.
TEST(SettingPopup, DisplayAndControlsOpensItsPageAbove) {
  for (int opener : {0, 1}) {
    SCOPED_TRACE("opener " + std::to_string(opener));
    MatchWorld mw(27, popuptest::kPastTutorial);
    ASSERT_TRUE(mw.Boot());
    ASSERT_TRUE(popuptest::LoadingGone(mw));
    auto* popup = Open<SettingPopupControllerTolvik>(mw, "SettingPopup", {opener});
    ASSERT_TRUE(Tap(mw, std::string(kSettingRows) + "ControlsRow/OpenSlot/ControlsButton"));
    mw.test().StepSeconds(0.7);
    auto it = mw.canvas->LoadedUI.find("DesktopSettingsPopup");
    ASSERT_NE(it, mw.canvas->LoadedUI.end());
    EXPECT_TRUE(Shown(it->second->gameObject()));
    eng::RectTransform* layer = mw.canvas->UILayerParents[1];
    EXPECT_EQ(layer->GetChild(layer->childCount() - 1), it->second->transform());
    EXPECT_TRUE(Shown(popup->gameObject()));
    EXPECT_FLOAT_EQ(mw.world().time().timeScale, opener == 0 ? 1.0f : 0.0f);
  }
}

// ---- the name field -----------------------------------------------------------------------

// One name event per editing pass, in both popups, and none for the fill on opening.
TEST(NameField, OneEventPerEditingPassNoneOnOpening) {
  struct Case {
    const char* screen;
    const char* event;
  } cases[] = {{"SettingPopup", kNameEventSetting}, {"ProfileSetupPopup", kNameEventProfile}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    MatchWorld mw(14, popuptest::kPastTutorial);
    ASSERT_TRUE(mw.Boot());
    ASSERT_TRUE(popuptest::LoadingGone(mw));
    Profile()->SetUserName("Old");
    auto* popup = Open<NamePopupBaseTolvik>(mw, c.screen, {0});
    ASSERT_NE(popup, nullptr);
    eng::InputField* field = popup->nameInput.get();
    ASSERT_NE(field, nullptr);
    // Opened again with another name: the fill changes the field but is no edit.
    Profile()->SetUserName("Newer");
    popup->Init({0});
    mw.test().StepSeconds(0.7);
    EXPECT_EQ(field->text(), "Newer");
    EXPECT_EQ(Count(mw, c.event), 0);

    field->OnSelect();  // the player taps the field
    field->InsertText("abc");
    field->Backspace();
    field->InsertText("d");
    EXPECT_EQ(Count(mw, c.event), 1);
    field->EndEdit();
    EXPECT_TRUE(mw.world().log().Contains("OnChangeEndName"));
    field->OnSelect();
    field->InsertText("e");
    EXPECT_EQ(Count(mw, c.event), 2);
  }
}

// The settings popup saves the name and stays; the profile popup saves it on either button
// and closes. A field with nothing visible keeps the old name.
TEST(NameField, ChangeNameSavesSettingsStaysProfileCloses) {
  struct Case {
    const char* screen;
    const char* button;
    const char* typed;
    const char* saved;
    bool closes;
  } cases[] = {
      {"SettingPopup", "Popup/SettingPopup/Content/Window/Rows/SettingGroup/NameRow/SaveSlot/ChangeNameButton", "  Mia  B ", "Mia B", false},
      {"SettingPopup", "Popup/SettingPopup/Content/Window/Rows/SettingGroup/NameRow/SaveSlot/ChangeNameButton", " \t ", "Old", false},
      {"ProfileSetupPopup", "Popup/ProfileSetupPopup/Content/Window/NameRow/OkSlot/ChangeNameButton", "Zed", "Zed", true},
      {"ProfileSetupPopup", "Popup/ProfileSetupPopup/Content/Window/CloseSlot/CloseButton", "Quinn", "Quinn", true},
      {"ProfileSetupPopup", "Popup/ProfileSetupPopup/Content/Window/CloseSlot/CloseButton", "", "Old", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.button + " \"" + c.typed + "\"");
    MatchWorld mw(15, popuptest::kPastTutorial);
    ASSERT_TRUE(mw.Boot());
    ASSERT_TRUE(popuptest::LoadingGone(mw));
    Profile()->SetUserName("Old");
    auto* popup = Open<NamePopupBaseTolvik>(mw, c.screen, {0});
    popup->nameInput->SetText(c.typed);
    ASSERT_TRUE(Tap(mw, c.button));
    mw.test().StepSeconds(0.7);
    EXPECT_EQ(Profile()->UserName(), c.saved);
    EXPECT_EQ(mw.world().prefs().GetString("UserName", ""), c.saved);
    EXPECT_EQ(popup->nameInput->text(), c.saved) << "the field shows the name kept";
    EXPECT_EQ(Shown(popup->gameObject()), !c.closes);
  }
}

// What is typed becomes a name that fits above the player: one line of visible characters,
// at most 16 of them.
TEST(PlayerName, CleanKeepsOneLineOfVisibleCharactersUpToTheLimit) {
  struct Case {
    std::string typed, name;
  } cases[] = {
      {"Mia", "Mia"},
      {"  Mia   the\tBold  ", "Mia the Bold"},
      {"Line\nbreak\r", "Linebreak"},
      {"Zoë 🐱", "Zoë 🐱"},
      {"a\xE2\x80\x8B" "b\xE2\x80\xAE" "c\xEF\xBB\xBF", "abc"},  // zero-width space, right-to-left override, BOM
      {"bad\xFF\xC3", "bad"},                                      // broken UTF-8
      {"\xC0\xAF" "x", "x"},                                       // an over-long encoding of '/'
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
      {"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ"},                 // characters, not bytes
      {"fifteen chars.. x", "fifteen chars.."},                      // a space that would end the name is dropped
      {"   ", ""},
      {"\t\x7F\x01", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerNameTolvik::Clean(c.typed), c.name) << "typed \"" << c.typed << "\"";
}

// ---- unlock ------------------------------------------------------------------------------

// Exactly the price pays it and unlocks; one gem short opens the not-enough popup above and
// changes nothing.
TEST(UnlockPopup, ExactPriceUnlocksOneGemShortOpensNotEnoughAbove) {
  struct Case {
    int gems;
    bool unlocks;
  } cases[] = {{30, true}, {29, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gems) + " gems");
    MatchWorld mw(16, popuptest::kPastTutorial);
    ASSERT_TRUE(mw.Boot());
    ASSERT_TRUE(popuptest::LoadingGone(mw));
    Profile()->SetNumGem(c.gems);
    int refreshes = 0;
    int token = HomePanelControllerTolvik::OnUpdateModeState.Add([&] { ++refreshes; });
    auto* popup = Open<UnlockPopupControllerTolvik>(mw, "UnlockPopup", {CurrencyTolvik::Gem, 30, kSchool});
    EXPECT_EQ(popup->priceText->text(), "30");
    ASSERT_FALSE(Profile()->MapSaveData[kSchool].Unlock);
    ASSERT_TRUE(Tap(mw, "Popup/UnlockPopup/Content/Window/YesSlot/YesButton"));
    mw.test().StepSeconds(0.7);
    HomePanelControllerTolvik::OnUpdateModeState.Remove(token);

    EXPECT_EQ(Profile()->MapSaveData[kSchool].Unlock, c.unlocks);
    EXPECT_EQ(Profile()->NumGem(), c.unlocks ? 0 : 29);
    EXPECT_EQ(refreshes, c.unlocks ? 1 : 0);
    EXPECT_EQ(Shown(popup->gameObject()), !c.unlocks);
    auto it = mw.canvas->LoadedUI.find("NotEnoughPopup");
    bool notEnough = it != mw.canvas->LoadedUI.end() && Shown(it->second->gameObject());
    EXPECT_EQ(notEnough, !c.unlocks);
    if (notEnough) {
      auto* ne = dynamic_cast<NotEnoughtPopupControllerTolvik*>(it->second);
      EXPECT_TRUE(Shown(ne->gemGroup.get()));
      eng::RectTransform* layer = mw.canvas->UILayerParents[1];
      EXPECT_EQ(layer->GetChild(layer->childCount() - 1), ne->transform()) << "not on top of the unlock popup";
    }
  }
}

TEST(UnlockPopup, NoAndCloseChangeNothing) {
  for (const char* button : {"NoSlot/NoButton", "CloseSlot/CloseButton"}) {
    SCOPED_TRACE(button);
    MatchWorld mw(17, popuptest::kPastTutorial);
    ASSERT_TRUE(mw.Boot());
    ASSERT_TRUE(popuptest::LoadingGone(mw));
    Profile()->SetNumGem(50);
    auto* popup = Open<UnlockPopupControllerTolvik>(mw, "UnlockPopup", {CurrencyTolvik::Gem, 30, kSchool});
    ASSERT_TRUE(Tap(mw, std::string("Popup/UnlockPopup/Content/Window/") + button));
    mw.test().StepSeconds(0.7);
    EXPECT_FALSE(Shown(popup->gameObject()));
    EXPECT_EQ(Profile()->NumGem(), 50);
    EXPECT_FALSE(Profile()->MapSaveData[kSchool].Unlock);
  }
}

// ---- not enough --------------------------------------------------------------------------

TEST(NotEnoughPopup, KindPicksTheGroup) {
  struct Case {
    int kind;
    bool coin, gem, soon;
  } cases[] = {{0, true, false, false}, {-1, false, false, true}, {1, false, true, false}, {2, false, true, false}};
  MatchWorld mw(18, popuptest::kPastTutorial);
  ASSERT_TRUE(mw.Boot());
    ASSERT_TRUE(popuptest::LoadingGone(mw));
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    auto* popup = Open<NotEnoughtPopupControllerTolvik>(mw, "NotEnoughPopup", {c.kind});
    EXPECT_EQ(Shown(popup->coinGroup.get()), c.coin);
    EXPECT_EQ(Shown(popup->gemGroup.get()), c.gem);
    EXPECT_EQ(Shown(popup->comingSoonGroup.get()), c.soon);
    popup->Close();
  }
}

// The video pays 5 gems whichever form shows and closes the popup; a video closed early
// pays nothing and leaves it open; without an ad manager the gems come at once.
TEST(NotEnoughPopup, VideoPaysFiveGemsOnlyWhenWatched) {
  struct Case {
    const char* what;
    bool adManager;
    sdk::ads::Viewer viewer;
    int paid;
  } cases[] = {{"no ad manager", false, sdk::ads::Viewer::Watch, 5},
               {"watched", true, sdk::ads::Viewer::Watch, 5},
               {"closed early", true, sdk::ads::Viewer::CloseEarly, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchWorld mw(19, popuptest::kPastTutorial);
    if (c.adManager) {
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
    }
    ASSERT_TRUE(mw.Boot());
    ASSERT_TRUE(popuptest::LoadingGone(mw));
    if (c.adManager) ASSERT_TRUE(mw.test().StepUntil([] { return API::Ads::AdManager::Ins->IsRewardVideoAvailable(); }, 10));
    Profile()->SetNumGem(3);
    auto* popup = Open<NotEnoughtPopupControllerTolvik>(mw, "NotEnoughPopup", {0});
    ASSERT_TRUE(Tap(mw, "Popup/NotEnoughPopup/Content/Window/AdsSlot/AdsButton"));
    mw.test().StepSeconds(4);
    EXPECT_EQ(Profile()->NumGem(), 3 + c.paid);
    EXPECT_EQ(Shown(popup->gameObject()), c.paid == 0);
  }
}

// ---- rate --------------------------------------------------------------------------------

TEST(RatePopup, RateAsksTheStoreRemembersAndCloses) {
  MatchWorld mw(20, popuptest::kPastTutorial);
  ASSERT_TRUE(mw.Boot());
    ASSERT_TRUE(popuptest::LoadingGone(mw));
  auto* review = mw.world().GetService<sdk::review::InAppReviewService>();
  ASSERT_NE(review, nullptr);
  auto* popup = Open<RatePopupControllerTolvik>(mw, "RatePopup");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(Tap(mw, "Popup/RatePopup/Content/Window/RateSlot/RateButton"));
  mw.test().StepSeconds(0.7);
  EXPECT_EQ(review->flowsShown(), 1);
  EXPECT_EQ(mw.world().prefs().GetInt("IsRate", 0), 1);
  EXPECT_FALSE(Shown(popup->gameObject()));

  // A store that will not show the flow still counts as asked.
  review->available = false;
  mw.world().prefs().SetInt("IsRate", 0);
  Open<RatePopupControllerTolvik>(mw, "RatePopup");
  ASSERT_TRUE(Tap(mw, "Popup/RatePopup/Content/Window/RateSlot/RateButton"));
  EXPECT_EQ(review->requests(), 2);
  EXPECT_EQ(review->flowsShown(), 1);
  EXPECT_EQ(mw.world().prefs().GetInt("IsRate", 0), 1);
}
