// The tutorial overlay on its shipped template: what each step shows, the frozen match, the
// hole that lets only the taught control be touched, and the two tutorial matches of a new
// profile driven by the real match controller.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/popups/TutorialHoleControllerTolvik.h"
#include "game/ui/popups/TutorialUIControllerTolvik.h"

using matchtest::MatchWorld;
using popuptest::Shown;

namespace {

constexpr int kHouse = 0;

DynamicDataManagerTolvik* Profile() { return DynamicDataManagerTolvik::Ins; }

TutorialUIControllerTolvik* Overlay(MatchWorld& mw) {
  auto it = mw.canvas->LoadedUI.find("Tutorial");
  return it == mw.canvas->LoadedUI.end() ? nullptr : dynamic_cast<TutorialUIControllerTolvik*>(it->second);
}

// A press and release at a screen point through the event system; whether `button` clicked.
bool TapAt(MatchWorld& mw, eng::Vector2 p, eng::Button* button) {
  bool clicked = false;
  button->onClick.AddListener([&] { clicked = true; });
  auto& events = mw.world().GetService<eng::UiSystem>()->events();
  events.PointerDown(0, p);
  mw.test().Step();
  events.PointerUp(0, p);
  mw.test().Step();
  button->onClick.RemoveAllListeners();
  return clicked;
}

}  // namespace

// Each step shows its own entry only and freezes the match; the match controller's turn-off
// (assigned, replacing any earlier handler) lets it run again, advances the step and closes.
TEST(TutorialOverlay, ShowsOneStepFreezesAndTurnsOffThroughTheMatchController) {
  MatchWorld mw(21, popuptest::kPastTutorial);
  ASSERT_TRUE(mw.Boot());
  int earlier = 0;
  mw.gm->TurnOffTutorial = [&] { ++earlier; };
  for (int id : {TutorialHint::Move, TutorialHint::Disguise, TutorialHint::Smash}) {
    SCOPED_TRACE("step " + std::to_string(id));
    Profile()->SetTutorialStep(3);
    mw.canvas->OpenUI("Tutorial", {id}, 99);
    auto* overlay = Overlay(mw);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->UILayer, API::UI::UILayer::Top);
    EXPECT_TRUE(TutorialUIControllerTolvik::IsOn);
    EXPECT_EQ(overlay->ShownStep(), id);
    for (int other = 0; other < 3; ++other) EXPECT_EQ(Shown(overlay->tutorialGroup[other].get()), other == id);
    EXPECT_FLOAT_EQ(mw.world().time().timeScale, 0.0f);
    mw.test().Step();  // the overlay's first frame wires the turn-off
    const double frozenAt = mw.world().time().time;
    mw.test().StepSeconds(1);
    EXPECT_DOUBLE_EQ(mw.world().time().time, frozenAt) << "game time ran under the overlay";

    ASSERT_TRUE(mw.gm->TurnOffTutorial);
    mw.gm->TurnOffTutorial();
    EXPECT_FLOAT_EQ(mw.world().time().timeScale, 1.0f);
    EXPECT_EQ(Profile()->TutorialStep(), 4);
    EXPECT_FALSE(TutorialUIControllerTolvik::IsOn);
    EXPECT_FALSE(Shown(overlay->gameObject()));
  }
  EXPECT_EQ(earlier, 0) << "the earlier handler was kept beside the overlay's";
}

// An id the template has no step for shows nothing and freezes nothing.
TEST(TutorialOverlay, UnknownStepShowsNothingAndKeepsTheMatchRunning) {
  MatchWorld mw(22, popuptest::kPastTutorial);
  ASSERT_TRUE(mw.Boot());
  mw.canvas->OpenUI("Tutorial", {7}, 99);
  EXPECT_FALSE(TutorialUIControllerTolvik::IsOn);
  EXPECT_FLOAT_EQ(mw.world().time().timeScale, 1.0f);
  EXPECT_FALSE(Shown(Overlay(mw)->gameObject()));
  EXPECT_TRUE(mw.world().log().Contains("Tutorial: there is no step 7"));
}

// The hole sits over the taught control and follows it; a touch there reaches the control,
// a touch on any other control is taken by the overlay; with the hole switched off the
// overlay takes every touch.
TEST(TutorialOverlay, OnlyTheControlUnderTheHoleCanBeTouched) {
  MatchWorld mw(23, popuptest::kPastTutorial);
  ASSERT_TRUE(mw.Boot());
  ASSERT_TRUE(popuptest::LoadingGone(mw));
  auto* target = mw.canvas->OpenUI("HoleTarget", {}, 99);
  ASSERT_NE(target, nullptr);
  auto* taught = target->transform()->Find("TransformButton")->gameObject()->GetComponent<eng::Button>();
  auto* other = target->transform()->Find("OtherButton")->gameObject()->GetComponent<eng::Button>();
  mw.canvas->OpenUI("Tutorial", {TutorialHint::Disguise}, 99);
  mw.test().Step();
  auto* overlay = Overlay(mw);
  TutorialHoleControllerTolvik* hole = overlay->HoleOf(TutorialHint::Disguise);
  ASSERT_NE(hole, nullptr);

  auto* taughtRect = dynamic_cast<eng::RectTransform*>(taught->transform());
  const eng::Rect controlArea = taughtRect->worldRect();
  const eng::Rect holeArea = hole->rectTransform()->worldRect();
  EXPECT_NEAR(holeArea.center().x, controlArea.center().x, 0.5f);
  EXPECT_NEAR(holeArea.center().y, controlArea.center().y, 0.5f);
  EXPECT_GT(holeArea.width, controlArea.width) << "the hole leaves a margin round the control";

  const eng::Vector2 otherAt = dynamic_cast<eng::RectTransform*>(other->transform())->worldRect().center();
  EXPECT_TRUE(TapAt(mw, controlArea.center(), taught));
  EXPECT_FALSE(TapAt(mw, otherAt, other)) << "the overlay let a touch outside its hole through";

  // The control moves (another layout): the hole goes with it.
  taughtRect->SetAnchoredPosition(taughtRect->anchoredPosition() + eng::Vector2{-300, 100});
  mw.test().Step();
  const eng::Rect moved = taughtRect->worldRect();
  EXPECT_NEAR(hole->rectTransform()->worldRect().center().x, moved.center().x, 0.5f);
  EXPECT_TRUE(TapAt(mw, moved.center(), taught));

  hole->set_enabled(false);
  EXPECT_FALSE(TapAt(mw, moved.center(), taught)) << "a switched-off hole still let touches through";
}

// Before the hunt the HUD hides its action buttons; a hint that teaches one of them then
// shows a stand-in in its hole, which makes the same call, so the hint can always be done.
TEST(TutorialOverlay, AStandInTakesThePlaceOfAControlThatIsNotOnScreen) {
  MatchWorld mw(26, popuptest::kPastTutorial);
  ASSERT_TRUE(mw.Boot());
  ASSERT_TRUE(popuptest::LoadingGone(mw));
  auto* player = mw.world().CreateGameObject("RealPlayer")->AddComponent<PlayerControllerTolvik>();
  ASSERT_EQ(PlayerControllerTolvik::Ins, player);
  Profile()->SetTutorialStep(TutorialSteps::DisguiseHint);
  mw.canvas->OpenUI("Tutorial", {TutorialHint::Disguise}, 99);
  mw.test().Step();
  auto* overlay = Overlay(mw);
  eng::Button* standIn = overlay->standInButton[TutorialHint::Disguise].get();
  ASSERT_NE(standIn, nullptr);
  EXPECT_TRUE(Shown(standIn->gameObject()));

  // The HUD's button comes on screen: the stand-in goes and the hole moves onto the button.
  auto* target = mw.canvas->OpenUI("HoleTarget", {}, 99);
  eng::GameObject* real = target->transform()->Find("TransformButton")->gameObject();
  mw.test().Step(2);
  EXPECT_FALSE(Shown(standIn->gameObject()));
  // It is hidden again: the stand-in is back, in the hole.
  real->SetActive(false);
  mw.test().Step(2);
  ASSERT_TRUE(Shown(standIn->gameObject()));
  const eng::Rect standInArea = dynamic_cast<eng::RectTransform*>(standIn->transform())->worldRect();
  EXPECT_TRUE(overlay->HoleOf(TutorialHint::Disguise)->rectTransform()->worldRect().Contains(standInArea.center()));

  ASSERT_TRUE(popuptest::Tap(mw, "Top/Tutorial/Steps/Disguise/StandIn"));
  EXPECT_FALSE(TutorialUIControllerTolvik::IsOn) << "disguising did not turn the hint off";
  EXPECT_EQ(Profile()->TutorialStep(), TutorialSteps::SeekerMatch);
  EXPECT_FLOAT_EQ(mw.world().time().timeScale, 1.0f);
}

// The first two matches of a new profile: the hider match with the move and disguise hints,
// then the seeker match with the show-hider booster; every hint freezes the match until the
// player does what it asks, and the steps advance in the profile.
TEST(TutorialOverlay, TheTwoTutorialMatchesAdvanceTheStepsInTheStore) {
  MatchWorld mw(24, TutorialSteps::HiderMatch);
  ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
  auto stored = [&] { return mw.world().prefs().GetInt("Tutorial", -1); };
  EXPECT_EQ(mw.player->role, Team::Hider);
  EXPECT_EQ(mw.Opened("SelectRolePopup"), 0);
  ASSERT_TRUE(mw.test().StepUntil([] { return TutorialUIControllerTolvik::IsOn; }, 10));
  auto* overlay = Overlay(mw);
  EXPECT_EQ(overlay->ShownStep(), TutorialHint::Move);
  EXPECT_EQ(stored(), TutorialSteps::MoveHint);
  EXPECT_FLOAT_EQ(mw.world().time().timeScale, 0.0f);
  mw.test().Step();

  mw.gm->OffTutorial();  // the player moved
  EXPECT_FALSE(TutorialUIControllerTolvik::IsOn);
  EXPECT_EQ(stored(), TutorialSteps::MoveHintDone);
  EXPECT_FLOAT_EQ(mw.world().time().timeScale, 1.0f);
  mw.test().StepSeconds(2.5);
  EXPECT_FALSE(TutorialUIControllerTolvik::IsOn) << "the disguise hint came before its 3 s";
  mw.test().StepSeconds(1);
  ASSERT_TRUE(TutorialUIControllerTolvik::IsOn);
  EXPECT_EQ(overlay->ShownStep(), TutorialHint::Disguise);
  EXPECT_EQ(stored(), TutorialSteps::DisguiseHint);

  mw.gm->OffTutorial();  // the player transformed
  EXPECT_EQ(stored(), TutorialSteps::SeekerMatch);
  EXPECT_FLOAT_EQ(mw.world().time().timeScale, 1.0f);
  mw.gm->OnLeaveGame();

  // The second match: a seeker among one hider bot fewer, revealed at once.
  ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
  ASSERT_TRUE(mw.test().StepUntil([&] { return mw.player->role == Team::Seeker && mw.player->roleSetups >= 2; }, 10));
  int shown = 0;
  for (auto* bot : mw.HiderBots()) shown += bot->calls.boosterShown;
  EXPECT_GE(shown, 1) << "the show-hider booster did not fire";
  EXPECT_EQ(stored(), TutorialSteps::SeekerMatch);
  EXPECT_EQ(mw.Opened("SelectRolePopup"), 0);
}

// Leaving the match while a hint shows closes it and lets time run again for Home and the
// next map's loading.
TEST(TutorialOverlay, LeavingTheMatchUnderAHintLetsTimeRunAgain) {
  MatchWorld mw(25, TutorialSteps::HiderMatch);
  ASSERT_TRUE(mw.StartMatch(kHouse, std::nullopt));
  ASSERT_TRUE(mw.test().StepUntil([] { return TutorialUIControllerTolvik::IsOn; }, 10));
  mw.gm->OnLeaveGame();
  EXPECT_FALSE(TutorialUIControllerTolvik::IsOn);
  EXPECT_FALSE(Shown(Overlay(mw)->gameObject()));
  EXPECT_FLOAT_EQ(mw.world().time().timeScale, 1.0f);
}
