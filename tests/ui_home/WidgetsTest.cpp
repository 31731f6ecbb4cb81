// The shared widgets: the currency fly-in and counters, the pressed-button scale, the
// delayed pop-in, the world bob and the safe-area fitter.
#include <gtest/gtest.h>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/home/HomePanelControllerTolvik.h"
#include "game/ui/widgets/ButtonScaleEffectControllerTolvik.h"
#include "game/ui/widgets/CurrencyGetEffectControllerTolvik.h"
#include "game/ui/widgets/DelayShowEffectControllerTolvik.h"
#include "game/ui/widgets/GemBarControllerTolvik.h"
#include "game/ui/widgets/MotionEffects.h"
#include "game/ui/widgets/OrientationLayout.h"
#include "game/ui/widgets/UpdateCanvasSafeSize.h"

using matchtest::MatchWorld;

namespace {

// Home's gem fly-in (six icons: 5 x 0.15 + 0.4 = 1.15 s) and the gem counter it feeds.
struct FlyIn {
  CurrencyGetEffectControllerTolvik* effect = nullptr;
  eng::Text* counter = nullptr;
};
// Needs Home already in LoadedUI, because the cast result is dereferenced unchecked, so call it
// after Boot. The counter stays null when Home has no gem bar below it, which is why the caller
// asserts both pointers before using them.
FlyIn HomeFlyIn(MatchWorld& mw) {
  auto* home = dynamic_cast<HomePanelControllerTolvik*>(mw.canvas->LoadedUI.at("Home"));
  FlyIn f;
  f.effect = home->currencyGetGemEffect.get();
  if (auto* bar = home->gameObject()->GetComponentInChildren<GemBarControllerTolvik>(true)) f.counter = bar->gemText.get();
  return f;
}

// The rect transform is ensured here because three tests cast transform() to RectTransform and use
// the result without a null check. The object is handed out active; tests that must set fields
// before a component is enabled switch it off first.
eng::GameObject* UiObject(eng::World& w, const char* name) {
  eng::GameObject* go = w.CreateGameObject(name);
  eng::EnsureRectTransform(go);
  return go;
}

}  // namespace

TEST(CurrencyFlyIn, CounterStaysUntilTheLastIconLandsAndASecondRunCancelsTheFirst) {
  MatchWorld mw(11);
  ASSERT_TRUE(mw.Boot());
  mw.test().Step(3);
  FlyIn f = HomeFlyIn(mw);
  ASSERT_NE(f.effect, nullptr);
  ASSERT_NE(f.counter, nullptr);
  ASSERT_EQ(f.effect->currencyIcon.size(), 6u);
  auto* profile = DynamicDataManagerTolvik::Ins;
  const std::string before = std::to_string(profile->NumGem());
  EXPECT_EQ(f.counter->text(), before);

  // The profile gains the gems before the fly-in starts, so the old number still on the counter
  // shows that it waits for the landing and not for the profile.
  profile->UpdateGemNum(7);
  int firstDone = 0, secondDone = 0;
  f.effect->PlayEffect([&] { ++firstDone; });
  for (auto& icon : f.effect->currencyIcon) EXPECT_TRUE(icon->gameObject()->activeSelf());
  // The sixth icon leaves at 0.75 s and lands at 1.15 s. This check falls at 1.05 s and the next
  // at 1.25 s, one on each side of the landing.
  mw.test().StepSeconds(1.05);  // the sixth icon is still in the air
  EXPECT_EQ(f.counter->text(), before);
  mw.test().StepSeconds(0.2);
  EXPECT_EQ(f.counter->text(), std::to_string(profile->NumGem()));
  EXPECT_EQ(firstDone, 1);
  for (auto& icon : f.effect->currencyIcon) EXPECT_FALSE(icon->gameObject()->activeSelf());

  // Restarted 0.5 s into its flight, this run would have ended 0.65 s later. The 2 s wait below
  // covers that moment as well as the second run's own 1.15 s, so a firstDone still at 1 means the
  // callback was dropped and not merely late.
  f.effect->PlayEffect([&] { ++firstDone; });
  mw.test().StepSeconds(0.5);
  f.effect->PlayEffect([&] { ++secondDone; });
  mw.test().StepSeconds(2);
  EXPECT_EQ(firstDone, 1) << "the cancelled run's completion ran";
  EXPECT_EQ(secondDone, 1);
}

TEST(ButtonScale, ShrinksWhileHeldOnlyWhenInteractable) {
  MatchWorld mw(12);
  eng::GameObject* go = UiObject(mw.world(), "Button");
  auto* button = go->AddComponent<ButtonScaleEffectControllerTolvik>();
  eng::PointerEventData e;
  // The same button serves both passes. The disabled one comes first, and each pass ends back at
  // scale 1, so the next starts from rest.
  for (bool interactable : {false, true}) {
    SCOPED_TRACE(interactable ? "interactable" : "not interactable");
    button->SetInteractable(interactable);
    button->OnPointerDown(e);
    mw.test().Step(12);
    EXPECT_EQ(button->isPressed, interactable);
    EXPECT_NEAR(go->transform()->localScale().x, interactable ? button->zoomInScale : 1.0f, 1e-3f);
    button->OnPointerUp(e);
    mw.test().Step(12);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-3f);
  }
}

TEST(DelayShow, DisabledDuringItsDelayStaysHiddenUntilEnabledAgain) {
  MatchWorld mw(13);
  eng::GameObject* go = UiObject(mw.world(), "Pop");
  // Switched off while the component is added, so that the delay and run time are set before the
  // first enable starts the effect.
  go->SetActive(false);
  auto* pop = go->AddComponent<DelayShowEffectControllerTolvik>();
  pop->delayTime = 1;
  pop->runTime = 0.3f;
  go->SetActive(true);
  mw.test().StepSeconds(0.5);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0);
  go->SetActive(false);
  // Delay and run take 1.3 s together, so a pop-in that survived the disable would have reached
  // scale 1 by now.
  mw.test().StepSeconds(2);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0);
  go->SetActive(true);
  // Enabling starts the whole delay again: 1 s hidden plus 0.3 s of growth ends before this 1.5 s
  // wait does.
  mw.test().StepSeconds(1.5);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1);
}

TEST(WorldBob, TurnsItselfOffAfterShowTimeExceptWithShowTimeZero) {
  MatchWorld mw(14);
  struct Case {
    float showTime;
    bool resetAtHalf;
    // State expected 1.5 s and 3 s after activation. With showTime 1 the marker goes off at 1 s; a
    // reset at 0.6 s moves that to 1.6 s, so it is still on at the first check and off at the
    // second. With showTime 0 it stays on, reset or not.
    bool onAfter1_5s, onAfter3s;
  } cases[] = {{0, false, true, true}, {1, false, false, false}, {1, true, true, false}, {0, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("showTime " + std::to_string(c.showTime) + (c.resetAtHalf ? ", reset" : ""));
    eng::GameObject* go = mw.world().CreateGameObject("Marker");
    go->SetActive(false);
    auto* bob = go->AddComponent<WorldMoveEffectControllerTolvik>();
    bob->startPos = {0, 2, 0};
    bob->endPos = {0, 2.5f, 0};
    bob->moveTime = 0.4f;
    bob->showTime = c.showTime;
    go->SetActive(true);
    mw.test().StepSeconds(0.6);
    EXPECT_GT(go->transform()->localPosition().y, 2.0f);  // it bobs
    // Runs 0.6 s after activation, while a showTime of 1 has not yet run out; a later reset would
    // find the marker already off.
    if (c.resetAtHalf) bob->ResetTurnOffTime();
    mw.test().StepSeconds(0.9);
    EXPECT_EQ(go->activeSelf(), c.onAfter1_5s);
    mw.test().StepSeconds(1.5);
    EXPECT_EQ(go->activeSelf(), c.onAfter3s);
  }
}

TEST(SlideLoop, GoesBackAndForthBetweenItsEnds) {
  MatchWorld mw(15);
  eng::GameObject* go = UiObject(mw.world(), "Slide");
  go->SetActive(false);
  auto* slide = go->AddComponent<MoveEffectControllerTolvik>();
  slide->startPos = {0, 0};
  slide->endPos = {100, 0};
  slide->moveTime = 1;
  go->SetActive(true);
  auto* rect = dynamic_cast<eng::RectTransform*>(go->transform());
  mw.test().StepSeconds(0.5);
  // The ends are 100 px and 1 s apart, so the tolerance of 3 px allows about 0.03 s of timing
  // error from stepping.
  EXPECT_NEAR(rect->anchoredPosition().x, 50, 3);
  // 1.5 s in total. A slide that halted at its far end would read 100 here.
  mw.test().StepSeconds(1.0);  // past the far end, on the way back
  EXPECT_NEAR(rect->anchoredPosition().x, 50, 3);
  go->SetActive(false);
  // Read after the deactivation, so the check covers movement while inactive and not where the
  // slide happened to stop.
  float stopped = rect->anchoredPosition().x;
  mw.test().StepSeconds(0.5);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, stopped);
}

// The phone of the example: 1080 x 2400 with 100 px covered at the bottom and 80 at the top.
TEST(SafeArea, AnchorsFollowThePlatformsSafeAreaAndOnlyItsChanges) {
  MatchWorld mw(16);
  mw.test().platform().SetScreenSize({1080, 2400});
  // The insets go left, bottom, right, top. They are set before the component is added, and the
  // anchors are checked without a step in between, so the fitter has to apply them as soon as it
  // is added.
  mw.test().platform().SetSafeAreaInsets(0, 100, 0, 80);
  eng::GameObject* go = UiObject(mw.world(), "Safe");
  auto* fit = go->AddComponent<UpdateCanvasSafeSize>();
  auto* rect = dynamic_cast<eng::RectTransform*>(go->transform());
  EXPECT_FLOAT_EQ(rect->anchorMin().x, 0);
  EXPECT_FLOAT_EQ(rect->anchorMin().y, 100.0f / 2400);
  EXPECT_FLOAT_EQ(rect->anchorMax().x, 1);
  // The top inset is taken from the height: 2400 - 80 = 2320. The safe height below loses both
  // insets: 2400 - 100 - 80 = 2220.
  EXPECT_FLOAT_EQ(rect->anchorMax().y, 2320.0f / 2400);
  EXPECT_FLOAT_EQ(fit->LastSafeArea.height, 2220);

  // These hand-set anchors act as a marker: a fitter that wrote on each step would put 100/2400
  // back in place of 0.2.
  rect->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});  // the same safe area is not applied again
  mw.test().Step(2);
  EXPECT_FLOAT_EQ(rect->anchorMin().x, 0.2f);

  // Size and insets change together before the single step, so the fitter does not see the new
  // size with the old insets.
  mw.test().platform().SetScreenSize({2400, 1080});  // turned: the notch is on the left now
  mw.test().platform().SetSafeAreaInsets(100, 0, 80, 0);
  mw.test().Step(1);
  EXPECT_FLOAT_EQ(rect->anchorMin().x, 100.0f / 2400);
  EXPECT_FLOAT_EQ(rect->anchorMin().y, 0);
  EXPECT_FLOAT_EQ(rect->anchorMax().x, 2320.0f / 2400);
  EXPECT_FLOAT_EQ(rect->anchorMax().y, 1);
}

// Desktop default: the whole window is safe.
TEST(SafeArea, WholeScreenWithoutInsets) {
  eng::HeadlessPlatform p({1280, 720});
  eng::Rect r = p.SafeArea();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.width, 1280);
  EXPECT_EQ(r.height, 720);
  // 1280 - 900 - 900 would give -520, so the width is held at 0.
  p.SetSafeAreaInsets(900, 0, 900, 0);  // more than the screen: empty, never negative
  EXPECT_EQ(p.SafeArea().width, 0);
}

// A piece laid out for portrait takes its portrait values while the screen is taller than
// wide and its authored ones again after turning back.
TEST(OrientationLayout, SwitchesWithTheScreensShape) {
  MatchWorld mw(17);
  eng::GameObject* go = UiObject(mw.world(), "Grid");
  // Kept inactive until the grid has its authored 3 columns and the layout its portrait values, so
  // the first enable sees both complete.
  go->SetActive(false);
  auto* grid = go->AddComponent<eng::GridLayoutGroup>();
  grid->constraintCount = 3;
  auto* layout = go->AddComponent<OrientationLayout>();
  layout->portraitScale = 1.5f;
  layout->portraitColumns = 2;
  layout->portraitPosition = eng::Vector2{0, 40};
  go->SetActive(true);
  auto* rect = dynamic_cast<eng::RectTransform*>(go->transform());
  // No screen size has been set yet, so this relies on the test platform starting out wider than
  // tall.
  EXPECT_EQ(grid->constraintCount, 3);
  mw.test().platform().SetScreenSize({720, 1280});
  mw.test().Step(1);
  EXPECT_EQ(grid->constraintCount, 2);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 40);
  // Turning back has to undo all three portrait values: columns from 2 to 3, scale from 1.5 to 1
  // and y from 40 to 0.
  mw.test().platform().SetScreenSize({1280, 720});
  mw.test().Step(1);
  EXPECT_EQ(grid->constraintCount, 3);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0);
}
