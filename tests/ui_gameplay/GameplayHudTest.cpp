// The gameplay HUD on its shipped template in a real match: the clock and the last-seconds
// counter, the team's buttons and mission line, the boosters behind videos, and the
// desktop keys pressing the on-screen buttons.
#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/characters/TeamLookTolvik.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/CollectItemDatabaseTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/ui/framework/BasePopupMenu.h"
#include "game/ui/gameplay/GameplayPanelControllerTolvik.h"
#include "game/ui/results/LoseCoinPopupControllerTolvik.h"
#include "game/ui/results/LosePopupControllerTolvik.h"
#include "game/ui/results/WinPopupControllerTolvik.h"

using namespace hudtest;

namespace {

GameplayPanelControllerTolvik* Hud(HudWorld& hw) { return hw.Screen<GameplayPanelControllerTolvik>("Gameplay"); }

// Starts a match with a fixed team and steps until the player is placed.
GameplayPanelControllerTolvik* StartWith(HudWorld& hw, Team team) {
  if (!hw.mw.StartMatch(kHouse, team)) return nullptr;
  if (!hw.mw.test().StepUntil([&] { return hw.player->isPlaying; }, 10)) return nullptr;
  return Hud(hw);
}

bool ToTheHunt(HudWorld& hw) {
  bool started = false;
  hw.mw.gm->StartGame.Add([&] { started = true; });
  return hw.mw.test().StepUntil([&] { return started; }, 30);
}

bool Usable(const eng::Ref<eng::Button>& b) { return b && b->IsInteractable(); }

}  // namespace

TEST(GameplayHud, ShowTimeStringPadsMinutesAndSeconds) {
  struct Case {
    int second;
    const char* text;
  } cases[] = {{75, "01:15"}, {5, "00:05"}, {0, "00:00"}, {59, "00:59"}, {600, "10:00"}, {601, "10:01"}, {3600, "60:00"}};
  for (const Case& c : cases) EXPECT_EQ(GameplayPanelControllerTolvik::ShowTimeString(c.second), c.text) << c.second;
}

// The counter appears at 10 with the warning sound, counts down to 1 without restarting the
// sound, ignores values above ten and goes at 0.
TEST(GameplayHud, LastTenSecondsCounterStartsTheWarningOnceAndHidesAtZero) {
  HudWorld hw(3);
  auto* hud = StartWith(hw, Team::Hider);
  ASSERT_NE(hud, nullptr);
  eng::Text* extra = hud->extraCountDownText.get();
  ASSERT_NE(extra, nullptr);
  EXPECT_FALSE(Shown(extra)) << "hidden at the start of the match";

  hud->OnGameplayCountDown(11);
  EXPECT_EQ(hud->countDownText->text(), "00:11");
  EXPECT_FALSE(extra->gameObject()->activeSelf());
  EXPECT_EQ(hw.mw.gm->warningSFX, nullptr);

  hud->OnGameplayCountDown(10);
  EXPECT_EQ(hud->countDownText->text(), "00:10");
  EXPECT_TRUE(extra->gameObject()->activeSelf());
  EXPECT_EQ(extra->text(), "10");
  eng::AudioSource* warning = hw.mw.gm->warningSFX;
  ASSERT_NE(warning, nullptr) << "the warning sound starts at 10";
  for (int t = 9; t >= 1; --t) {
    hud->OnGameplayCountDown(t);
    hw.mw.test().Step();
    EXPECT_EQ(extra->text(), std::to_string(t));
    EXPECT_EQ(hw.mw.gm->warningSFX, warning) << "the sound was started again at " << t;
  }
  hud->OnGameplayCountDown(11);  // extra time, say: the counter stays as it was
  EXPECT_EQ(hud->countDownText->text(), "00:11");
  EXPECT_TRUE(extra->gameObject()->activeSelf());
  EXPECT_EQ(extra->text(), "1");
  hud->OnGameplayCountDown(0);
  EXPECT_EQ(hud->countDownText->text(), "00:00");
  EXPECT_FALSE(extra->gameObject()->activeSelf());
}

// Each team gets its own buttons and mission line; the seeker's line never shows numbers.
TEST(GameplayHud, TeamButtonsAndMissionLineFollowTheRole) {
  for (Team team : {Team::Seeker, Team::Hider}) {
    SCOPED_TRACE(team == Team::Seeker ? "seeker" : "hider");
    HudWorld hw(4);
    auto* hud = StartWith(hw, team);
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(Shown(hud->waitGroup.get()));
    EXPECT_FALSE(Shown(hud->gameplayGroup.get()));
    ASSERT_TRUE(ToTheHunt(hw));
    EXPECT_FALSE(Shown(hud->waitGroup.get()));
    EXPECT_TRUE(Shown(hud->gameplayGroup.get()));
    const bool seeker = team == Team::Seeker;
    EXPECT_EQ(Shown(hud->attackButton.get()), seeker);
    EXPECT_EQ(Shown(hud->transformButton.get()), !seeker);
    EXPECT_EQ(Shown(hud->showHiderButton.get()), seeker);
    EXPECT_TRUE(Shown(hud->jumpButton.get()));
    EXPECT_TRUE(Shown(hud->speedButton.get()));
    const std::string item = hw.mw.gm->curCollectItem ? hw.mw.gm->curCollectItem->ItemName : "";
    const std::string total = std::to_string(hw.mw.gm->numCollectToWin);
    EXPECT_EQ(hud->missionText->text(), seeker ? "Smash All Human" : "Collect 0/" + total + " " + item + " To Open The Gate");
    hw.mw.gm->OnItemCollected.Invoke(2, hw.mw.gm->numCollectToWin);
    EXPECT_EQ(hud->missionText->text(), seeker ? "Smash All Human" : "Collect 2/" + total + " " + item + " To Open The Gate");
    EXPECT_EQ(hud->curTeamNumText->text(), std::to_string(hw.mw.gm->curNumHiders));
    EXPECT_EQ(hud->enemyTeamNumText->text(), std::to_string(hw.mw.gm->numSeekers));
  }
}

// The speed booster greys its button for the rest of the match and speeds the player up; a
// video closed early gives nothing; the next match starts with the button back.
TEST(GameplayHud, SpeedBoosterGreysUntilTheNextMatchOnlyWhenTheVideoIsWatched) {
  struct Case {
    sdk::ads::Viewer viewer;
    bool granted;
  } cases[] = {{sdk::ads::Viewer::Watch, true}, {sdk::ads::Viewer::CloseEarly, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.granted ? "watched" : "closed early");
    HudWorld hw(5, c.viewer);
    auto* hud = StartWith(hw, Team::Seeker);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(ToTheHunt(hw));
    ASSERT_TRUE(hw.VideoReady());
    eng::Image* picture = hud->speedButton->GetComponent<eng::Image>();
    EXPECT_EQ(picture->sprite, hud->buttonBoosterSprite[0]);
    hud->OnSpeedButtonClick();
    EXPECT_EQ(hw.EventCount("speed"), 1) << "logged at the tap";
    EXPECT_EQ(hw.LastEvent("speed"), "LogEvent speed map=Cozy_House role=seeker");
    EXPECT_TRUE(Usable(hud->speedButton)) << "granted before the video ended";
    hw.mw.test().StepSeconds(3);
    EXPECT_EQ(Usable(hud->speedButton), !c.granted);
    EXPECT_EQ(picture->sprite, hud->buttonBoosterSprite[c.granted ? 1 : 0]);
    EXPECT_FLOAT_EQ(hw.player->moveSpeedBoost, c.granted ? PlayerControllerTolvik::BoostFactor : 1.0f);
    if (!c.granted) continue;
    // The next match: the booster is available again.
    hw.mw.gm->OnLeaveGame();
    ASSERT_TRUE(hw.mw.StartMatch(kHouse, Team::Seeker));
    EXPECT_TRUE(Usable(hud->speedButton));
    EXPECT_EQ(picture->sprite, hud->buttonBoosterSprite[0]);
  }
}

// Every show-hider video reveals a hider again, and the button stays available.
TEST(GameplayHud, ShowHiderBoosterCanBeBoughtAgainAndAgain) {
  HudWorld hw(6, sdk::ads::Viewer::Watch);
  auto* hud = StartWith(hw, Team::Seeker);
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(ToTheHunt(hw));
  for (int use = 1; use <= 2; ++use) {
    ASSERT_TRUE(hw.VideoReady());
    int shownBefore = 0;
    for (auto* h : hw.mw.HiderBots()) shownBefore += h->calls.boosterShown;
    hud->OnShowHiderButtonClick();
    hw.mw.test().StepSeconds(3);
    int shown = 0;
    for (auto* h : hw.mw.HiderBots()) shown += h->calls.boosterShown;
    EXPECT_EQ(shown, shownBefore + 1) << "use " << use;
    EXPECT_TRUE(Usable(hud->showHiderButton)) << "use " << use;
    EXPECT_EQ(hw.EventCount("show_hider"), use);
  }
}

// A caught hider who is revived gets the speed booster for free: no video, the button greys.
TEST(GameplayHud, RevivedHiderGetsTheSpeedBoosterWithoutAVideo) {
  HudWorld hw(7, sdk::ads::Viewer::Watch);
  auto* hud = StartWith(hw, Team::Hider);
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(ToTheHunt(hw));
  hw.mw.gm->OnLose(0);
  hw.mw.gm->Revival();
  EXPECT_FALSE(Usable(hud->speedButton));
  EXPECT_EQ(hud->speedButton->GetComponent<eng::Image>()->sprite, hud->buttonBoosterSprite[1]);
  EXPECT_FLOAT_EQ(hw.player->moveSpeedBoost, PlayerControllerTolvik::BoostFactor);
  EXPECT_EQ(hw.EventCount("speed"), 0);
}

// The desktop keys press the HUD's buttons: the button shows the press while the key is
// held, the action runs once, and a key whose button is hidden does nothing.
TEST(GameplayHud, ActionKeysPressTheOnScreenButtons) {
  HudWorld hw(8);
  auto* hud = StartWith(hw, Team::Seeker);
  ASSERT_NE(hud, nullptr);
  eng::Input* in = hw.mw.world().GetService<eng::Input>();
  ASSERT_NE(in, nullptr);
  // Before the hunt the action buttons are not on screen: the keys do nothing.
  in->PushKey(eng::KeyCode::Space, true);
  hw.mw.test().Step();
  in->PushKey(eng::KeyCode::Space, false);
  hw.mw.test().Step();
  EXPECT_FALSE(hw.player->isJumping);
  ASSERT_TRUE(ToTheHunt(hw));

  in->PushKey(eng::KeyCode::F, true);
  hw.mw.test().Step(3);
  EXPECT_TRUE(hud->attackButton->heldByKey());
  EXPECT_TRUE(hud->attackButton->isPressed());
  EXPECT_TRUE(hw.player->isAttack);
  in->PushKey(eng::KeyCode::F, false);
  hw.mw.test().Step();
  EXPECT_FALSE(hud->attackButton->heldByKey());

  hw.mw.world().time().timeScale = 0;  // the settings popup pauses the match: keys do nothing
  in->PushKey(eng::KeyCode::F, true);
  hw.mw.test().Step(2);
  EXPECT_FALSE(hud->attackButton->heldByKey());
  in->PushKey(eng::KeyCode::F, false);
  hw.mw.test().Step();
  hw.mw.world().time().timeScale = 1;

  in->PushKey(eng::KeyCode::E, true);  // the disguise button is hidden for a seeker
  hw.mw.test().Step();
  EXPECT_FALSE(hud->transformButton->heldByKey());
  in->PushKey(eng::KeyCode::E, false);

  hw.mw.gm->virtualCam = hw.mw.world().CreateGameObject("Camera")->AddComponent<eng::VirtualCamera>();
  const int zoom = DynamicDataManagerTolvik::Ins->CurCameraSizeId();
  in->PushKey(eng::KeyCode::Z, true);
  hw.mw.test().Step(2);
  EXPECT_TRUE(hud->cameraControlButton->heldByKey());
  in->PushKey(eng::KeyCode::Z, false);
  hw.mw.test().Step();
  EXPECT_EQ(DynamicDataManagerTolvik::Ins->CurCameraSizeId(), (zoom + 1) % 3) << "one step per press";
  EXPECT_EQ(hud->cameraControlIcon->sprite, hud->cameraButtonSprite[static_cast<size_t>((zoom + 1) % 3)]);
}

// The settings button opens the settings popup as from a match.
TEST(GameplayHud, SettingsButtonOpensTheSettingsPopupFromTheMatch) {
  HudWorld hw(9);
  auto* hud = StartWith(hw, Team::Hider);
  ASSERT_NE(hud, nullptr);
  hud->OnSettingButtonClick();
  ASSERT_EQ(hw.mw.Opened("SettingPopup"), 1);
  EXPECT_EQ(matchtest::IntParam(hw.mw.Screen("SettingPopup")->inits[0], 0), 1);
}

// Declining the result popups leads back Home: the match is cleared, the HUD closes, and a
// loss goes into the profile (a win was recorded when it was won).
TEST(ResultPopups, DecliningLeavesTheMatchForHome) {
  for (bool lose : {true, false}) {
    SCOPED_TRACE(lose ? "lose" : "win");
    HudWorld hw(10);
    auto* hud = StartWith(hw, Team::Hider);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(ToTheHunt(hw));
    auto* profile = DynamicDataManagerTolvik::Ins;
    const int losses = profile->MapSaveData[kHouse].NumLose, wins = profile->MapSaveData[kHouse].NumWin;
    API::UI::BasePopupMenu* last = nullptr;
    auto settled = [&](API::UI::BasePopupMenu* p) {
      return hw.mw.test().StepUntil([&] { return Shown(p) && !p->isAnimRuning; }, 4);
    };
    if (lose) {
      hw.mw.gm->OnLose(1);
      auto* popup = hw.Screen<LosePopupControllerTolvik>("LosePopup");
      ASSERT_TRUE(settled(popup));
      popup->OnNoThankButtonClick();
      auto* consolation = hw.Screen<LoseCoinPopupControllerTolvik>("LoseCoinPopup");
      ASSERT_TRUE(settled(consolation));
      consolation->OnNoThanksButtonClick();
      last = consolation;
    } else {
      hw.mw.gm->OnWin();
      ASSERT_TRUE(hw.mw.test().StepUntil([&] { return Shown(hw.Screen<WinPopupControllerTolvik>("WinPopup")); }, 3));
      auto* popup = hw.Screen<WinPopupControllerTolvik>("WinPopup");
      ASSERT_TRUE(settled(popup));
      popup->OnNoThanksButtonClick();
      last = popup;
    }
    ASSERT_TRUE(hw.mw.test().StepUntil([&] { return !Shown(last); }, 3));
    EXPECT_FALSE(Shown(hud));
    EXPECT_TRUE(Shown(hw.Screen<API::UI::BaseUIMenu>("Home")));
    EXPECT_EQ(hw.mw.gm->CurState, GameState::End);
    EXPECT_FALSE(hw.player->isPlaying);
    EXPECT_EQ(profile->MapSaveData[kHouse].NumLose, losses + (lose ? 1 : 0));
    EXPECT_EQ(profile->MapSaveData[kHouse].NumWin, wins + (lose ? 0 : 1));
  }
}

// The colour-blind look on the HUD's team chips and on the markers in the world: each team a
// shape of its own as well as a safe colour, the markers in the colour of what they point at,
// all following the setting in the middle of a match and going back to the authored look.
TEST(GameplayHud, ColourBlindModeGivesTheChipsAndMarkersShapesAndSafeColours) {
  // The looks themselves: apart in shape and in colour in the safe palette, one shape for
  // both teams in the normal look.
  EXPECT_STRNE(TeamLook(Team::Hider, true).badge, TeamLook(Team::Seeker, true).badge);
  EXPECT_STREQ(TeamLook(Team::Hider, false).badge, TeamLook(Team::Seeker, false).badge);
  EXPECT_NE(TeamLook(Team::Hider, true).color, TeamLook(Team::Seeker, true).color);
  EXPECT_STRNE(GoalLook(true).shape, TeamLook(Team::Hider, true).shape);
  EXPECT_STRNE(GoalLook(true).shape, TeamLook(Team::Seeker, true).shape);

  HudWorld hw(4);
  auto* hud = StartWith(hw, Team::Seeker);
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(ToTheHunt(hw));
  ASSERT_NE(hud->hiderBadge, nullptr);
  ASSERT_NE(hud->seekerBadge, nullptr);
  const auto hiderSprite = hud->hiderBadge->sprite, seekerSprite = hud->seekerBadge->sprite;
  const eng::Color hiderColour = hud->hiderBadge->color, seekerColour = hud->seekerBadge->color;
  // A goal marker (an item's) and a team marker (the booster's arrow over a hider bot).
  eng::GameObject* item = hw.mw.world().Instantiate("Prefabs/Match/CollectItem");
  ASSERT_NE(item, nullptr);
  eng::GameObject* marker = item->transform()->Find("Marker")->gameObject();
  marker->SetActive(true);
  auto* markerRenderer = marker->GetComponent<eng::Renderer>();
  ASSERT_NE(markerRenderer, nullptr);
  const eng::Color markerColour = markerRenderer->sharedMaterial()->color;
  // A team marker, as the show-hider booster's arrow over a hider bot is made.
  eng::GameObject* arrow = hw.mw.world().CreateGameObject("BoosterArrow");
  arrow->SetActive(false);
  auto* arrowRenderer = arrow->AddComponent<eng::MeshRenderer>();
  auto red = std::make_shared<eng::Material>();
  red->color = eng::Color{1, 0.23f, 0.42f, 1};
  arrowRenderer->set_sharedMaterial(red);
  arrow->AddComponent<MarkerLookTolvik>()->kind = MarkerLookTolvik::Kind::Hider;
  arrow->SetActive(true);
  const eng::Color arrowColour = arrowRenderer->sharedMaterial()->color;
  hw.mw.test().Step();

  DesktopSettingsTolvik* settings = DesktopSettingsTolvik::Get(hw.mw.world());
  ASSERT_NE(settings, nullptr);
  settings->SetColorBlind(true);
  auto& res = hw.mw.world().resources();
  EXPECT_EQ(hud->hiderBadge->sprite, res.Load<eng::Sprite>(TeamLook(Team::Hider, true).badge));
  EXPECT_EQ(hud->seekerBadge->sprite, res.Load<eng::Sprite>("UI/Sprites/Triangle"));
  EXPECT_NE(hud->seekerBadge->sprite, nullptr) << "the triangle sprite is not in the content";
  EXPECT_EQ(hud->hiderBadge->color, TeamLook(Team::Hider, true).color);
  EXPECT_EQ(hud->seekerBadge->color, TeamLook(Team::Seeker, true).color);
  const eng::Color goal = GoalLook(true).color, hider = TeamLook(Team::Hider, true).color;
  EXPECT_EQ(markerRenderer->sharedMaterial()->color, (eng::Color{goal.r, goal.g, goal.b, markerColour.a}));
  EXPECT_EQ(arrowRenderer->sharedMaterial()->color, (eng::Color{hider.r, hider.g, hider.b, arrowColour.a}));

  settings->SetColorBlind(false);
  EXPECT_EQ(hud->hiderBadge->sprite, hiderSprite);
  EXPECT_EQ(hud->seekerBadge->sprite, seekerSprite);
  EXPECT_EQ(hud->hiderBadge->color, hiderColour);
  EXPECT_EQ(hud->seekerBadge->color, seekerColour);
  EXPECT_EQ(markerRenderer->sharedMaterial()->color, markerColour);
  EXPECT_EQ(arrowRenderer->sharedMaterial()->color, arrowColour);

  // A marker shown while the mode is on takes the look at once.
  marker->SetActive(false);
  settings->SetColorBlind(true);
  marker->SetActive(true);
  EXPECT_EQ(markerRenderer->sharedMaterial()->color, (eng::Color{goal.r, goal.g, goal.b, markerColour.a}));
  settings->SetColorBlind(false);
}
