/*
 * Turns the platform's safe area into panel anchors, checked in Awake and again in every Update.
 */
#include "game/ui/widgets/UpdateCanvasSafeSize.h"

#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

void UpdateCanvasSafeSize::Awake() {
  // Stays null on an object without a rectangle, and Refresh then does nothing.
  Panel = dynamic_cast<eng::RectTransform*>(transform());
  Refresh();
}

void UpdateCanvasSafeSize::Update() { Refresh(); }

void UpdateCanvasSafeSize::Refresh() {
  eng::RectTransform* panel = Panel.get();
  eng::Platform& platform = world().platform();
  eng::Rect r = platform.SafeArea();
  eng::Vector2 screen = platform.ScreenSize();
  // Guards the divisions below; LastSafeArea is left alone, so the next frame tries again.
  if (!panel || screen.x <= 0 || screen.y <= 0) return;
  if (r.x == LastSafeArea.x && r.y == LastSafeArea.y && r.width == LastSafeArea.width &&
      r.height == LastSafeArea.height)
    return;
  LastSafeArea = r;
  // On a 2400 x 1080 screen with x = 100 and width = 2200 the anchors run from 100 / 2400 = 0.042
  // to 2300 / 2400 = 0.958.
  panel->SetAnchors({r.x / screen.x, r.y / screen.y}, {(r.x + r.width) / screen.x, (r.y + r.height) / screen.y});
}
