#pragma once
// Routes touches to the UI: each finger is a pointer; down / up / click / drag / enter /
// exit go to the topmost raycast-target graphic under it (and up its parents to the first
// object with a handler). Runs on unscaled time, so menus work while the game is paused
// (time scale 0).
//
// Touches come from the Input service once per frame (ProcessInput), or are injected
// directly (tests, the UI driver) with PointerDown / PointerMove / PointerUp.
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

class UiSystem;
class Input;
class GameObject;

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui) : ui_(ui) {}

  // Pixels a pointer must travel before a press becomes a drag.
  float dragThreshold = 10;

  void PointerDown(int id, Vector2 pos);
  void PointerMove(int id, Vector2 pos);
  void PointerUp(int id, Vector2 pos);
  void PointerCancel(int id);
  void Scroll(Vector2 pos, Vector2 delta);
  // Applies this frame's touches, wheel and nothing else (keys go to the selected field
  // through the Input service directly).
  void ProcessInput(Input& in);

  // Whether the finger (a pointer held down, or a touch the Input service knows) is over a
  // control: a raycast-target graphic that takes the touch.
  bool IsPointerOverControl(int fingerId) const;
  bool IsPointOverControl(Vector2 screen) const;
  // The object under the finger that took its press (null when none).
  GameObject* PressedObject(int fingerId) const;
  bool HasPointer(int id) const { return pointers_.count(id) != 0; }

  GameObject* selected() const { return selected_.get(); }
  // Moves keyboard focus (deselects the previous object).
  void SetSelected(GameObject* go);

 private:
  struct Pointer {
    PointerEventData data;
    Ref<GameObject> enter, press, drag, pressRaycast;
    std::vector<Ref<GameObject>> hovered;  // objects the pointer is inside, root first
  };
  void Sync(Pointer& p);
  void UpdateHover(Pointer& p, GameObject* hit);
  GameObject* HitObject(Vector2 pos) const;
  void Release(int id, Vector2 pos, bool click);

  UiSystem& ui_;
  std::map<int, Pointer> pointers_;
  Ref<GameObject> selected_;
};

// The first object from `start` up through its parents with an active, enabled component
// implementing H.
template <class H>
GameObject* FindHandlerObject(GameObject* start);

}  // namespace eng
