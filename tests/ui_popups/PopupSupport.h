#pragma once
// Shared steps of the popup tests: opening a screen and letting its slide end, tapping a
// control of the canvas as a player would, and counting analytics events.
#include <gtest/gtest.h>

#include <string>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiDriver.h"
#include "game/data/TutorialSteps.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/home/LoadingPanelControllerTolvik.h"

namespace popuptest {

inline bool Shown(eng::GameObject* go) { return go && go->activeInHierarchy(); }

// A profile past the tutorial, so Home opens nothing by itself.
inline constexpr int kPastTutorial = TutorialSteps::Done;

// Steps until the Loading screen (start-up or map) has gone, so nothing covers the popups.
inline ::testing::AssertionResult LoadingGone(matchtest::MatchWorld& mw) {
  if (!mw.test().StepUntil([] { return !LoadingPanelControllerTolvik::isOn; }, 10))
    return ::testing::AssertionFailure() << "the Loading screen stayed";
  mw.test().Step(2);
  return ::testing::AssertionSuccess();
}

// Opens `name` with `params` and steps past its slide-in.
template <class T>
T* Open(matchtest::MatchWorld& mw, const std::string& name, const API::UI::UIParams& params = {}) {
  auto* screen = dynamic_cast<T*>(mw.canvas->OpenUI(name, params, 99));
  mw.test().StepSeconds(0.7);
  return screen;
}

// Taps the control at `path` below the canvas through the event system; false (with the
// driver's reason) when it cannot be tapped.
inline ::testing::AssertionResult Tap(matchtest::MatchWorld& mw, const std::string& path) {
  eng::UiDriver driver(mw.world());
  driver.AddStep("tap CanvasManager/UI/" + path);
  if (driver.Run([&] { mw.test().Step(); }, 5)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << driver.failure();
}

// How many logged analytics events are exactly `line` ("LogEvent ui_btn_click ...").
inline int Count(matchtest::MatchWorld& mw, const std::string& line) {
  int n = 0;
  for (auto& e : mw.Events()) n += e == line;
  return n;
}

}  // namespace popuptest
