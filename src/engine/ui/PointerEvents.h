#pragma once
// What the event system tells components about touches. A component receives an event by
// implementing the matching handler next to Behaviour; the event goes to the first object,
// from the touched graphic up through its parents, that has an enabled handler for it.
#include "engine/core/Math.h"

namespace eng {

class GameObject;
class Graphic;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // pixels, bottom-left origin
  Vector2 delta;          // since the last event of this pointer
  Vector2 pressPosition;
  GameObject* pointerEnter = nullptr;  // the topmost hit object under the pointer
  GameObject* pointerPress = nullptr;  // the object that took the press
  GameObject* pointerDrag = nullptr;   // the object that takes drags
  GameObject* pressRaycast = nullptr;  // what was hit when the pointer went down
  bool dragging = false;
  bool eligibleForClick = false;
  double pressTime = 0;
  int clickCount = 0;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
// Drags: BeginDrag once the pointer has moved past the threshold, Drag per move, EndDrag
// on release. A drag taken by another object than the press cancels the press's click
// (a list scrolls instead of its button being clicked).
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData& e) = 0;
  virtual void OnEndDrag(PointerEventData&) {}
};
// Keyboard focus (input fields): the event system keeps one selected object.
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};
// Mouse wheel over the object.
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(Vector2 delta) = 0;
};

}  // namespace eng
