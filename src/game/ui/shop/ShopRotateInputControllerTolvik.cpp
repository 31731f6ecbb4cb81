/*
 * Turns pointer events into movement deltas: a press records the starting point, each move reports
 * the change since the last recorded position, and a release ends the tracking.
 */
#include "game/ui/shop/ShopRotateInputControllerTolvik.h"

void ShopRotateInputControllerTolvik::OnPointerDown(eng::PointerEventData& e) {
  isTouched = true;
  lastTouchPosition = e.position;
}

void ShopRotateInputControllerTolvik::OnPointerUp(eng::PointerEventData&) {
  isTouched = false;
  OnUpdateRotate.Invoke(eng::Vector2{0, 0});
}

void ShopRotateInputControllerTolvik::OnDrag(eng::PointerEventData& e) { PointerMove(e.position); }

void ShopRotateInputControllerTolvik::PointerMove(eng::Vector2 position) {
  if (!isTouched) return;
  // A press at x = 100 dragged to 130 and then to 135 raises 30 and then 5.
  eng::Vector2 delta = position - lastTouchPosition;
  lastTouchPosition = position;
  OnUpdateRotate.Invoke(delta);
}
