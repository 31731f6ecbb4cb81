#pragma once
// The drag area over the shop's preview: while a finger is down, every move raises
// OnUpdateRotate with the movement since the last one (screen pixels); lifting it raises
// the zero vector. The object needs a graphic that takes touches (a clear Image).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "game/api/MulticastEvent.h"

class ShopRotateInputControllerTolvik : public eng::Behaviour,
                                        public eng::PointerDownHandler,
                                        public eng::PointerUpHandler,
                                        public eng::DragHandler {
 public:
  MulticastEvent<eng::Vector2> OnUpdateRotate;
  eng::Vector2 lastTouchPosition;
  bool isTouched = false;

  void OnPointerDown(eng::PointerEventData& e) override;
  void OnPointerUp(eng::PointerEventData& e) override;
  void OnDrag(eng::PointerEventData& e) override;
  // A move of the pointer to `position` (what OnDrag does; also for callers without events).
  void PointerMove(eng::Vector2 position);
};
