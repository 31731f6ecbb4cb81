#pragma once
// A headless world with the input and UI modules, and helpers to build UI in code.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"

namespace eng::test {

class UiTest : public ::testing::Test {
 protected:
  UiTest()
      : tw_({}, [](World& w) {
          RegisterInputModule(w);
          RegisterUiModule(w);
        }) {
    ui().SetScreenSizeOverride({1000, 500});
  }
  World& world() { return tw_.world(); }
  UiSystem& ui() { return *world().GetService<UiSystem>(); }
  EventSystem& events() { return ui().events(); }
  Input& input() { return *world().GetService<Input>(); }

  // A root canvas; with a reference resolution it gets a scaler.
  RectTransform* MakeCanvas(Vector2 reference = {0, 0}, float match = 0, int order = 0, const char* name = "Canvas") {
    GameObject* go = world().CreateGameObject(name);
    auto* rt = go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = order;
    if (reference.x > 0) {
      auto* s = go->AddComponent<CanvasScaler>();
      s->referenceResolution = reference;
      s->SetMatchWidthOrHeight(match);
    }
    return rt;
  }
  // A fixed rect anchored at the parent's centre, bottom-left corner at `pos` from it.
  RectTransform* MakeRect(const char* name, RectTransform* parent, Rect r, bool image = true) {
    GameObject* go = world().CreateGameObject(name);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetParent(parent, false);
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    if (image) go->AddComponent<Image>();
    return rt;
  }
  // A tap through the Input service, as the platform would feed it.
  void Tap(Vector2 p, int finger = 0) {
    input().PushPointerDown(finger, p);
    tw_.Step();
    input().PushPointerUp(finger, p);
    tw_.Step();
  }
  TestWorld tw_;
};

}  // namespace eng::test
