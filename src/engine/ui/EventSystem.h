#pragma once
// Routes touches to the UI: each finger is a pointer; down / up / click / drag / enter /
// exit go to the topmost raycast-target graphic under it (and up its parents to the first
// object with a handler). Runs on unscaled time, so menus work while the game is paused
// (time scale 0).
//
// Touches come from the Input service once per frame (ProcessInput), or are injected
// directly (tests, the UI driver) with PointerDown / PointerMove / PointerUp.
#include <functional>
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

  // ---- a free mouse ------------------------------------------------------------------------
  // The pointer id of a mouse moving with no button held: controls get enter and exit for
  // it (buttons light up under it), never presses.
  static constexpr int kHoverPointerId = -100;

  // ---- keyboard and gamepad navigation -------------------------------------------------------
  // Arrow keys and the D-pad move the focus to the nearest control in that direction, Tab
  // and Shift+Tab to the next and previous one in reading order, Return / Enter and the pad's south button (A) press the focused one, Escape and the
  // pad's east button (B) or Start go back. The focus is drawn as a ring around the control.
  // Controls that can take the focus: visible, interactable buttons that are on top at
  // their centre (a popup's blocker keeps the screens below it out of reach).
  GameObject* focused() const { return focused_.get(); }
  void SetFocused(GameObject* go);
  // Moves the focus one step in `dir` (x right, y up); with no focus yet takes the control
  // nearest the screen's centre. False when nothing can take the focus.
  bool MoveFocus(Vector2 dir);
  // Moves the focus to the next control in reading order (rows from the top, each row from
  // the left), or the previous one with `backwards`; past the last it starts again at the
  // first. With no focus yet takes the first (the last backwards). False when nothing can
  // take the focus.
  bool CycleFocus(bool backwards = false);
  // Presses the focused control as a tap would (a click on it). False without one.
  bool PressFocused();
  // Presses `go` as a tap at its centre would (down, up, click), whatever is over it.
  bool Click(GameObject* go);
  std::vector<GameObject*> FocusCandidates();
  // Whether the keys navigate at all right now (the game turns it off while the keys
  // steer the player; Escape and the pad's Start still go back then). Unset: always.
  std::function<bool()> navigationAllowed;
  // What Escape / B does; true when it was used. Unset: nothing.
  std::function<bool()> onBack;
  // While set, the keys do nothing here at all, back included (a control waiting for the
  // player to press the key it will bind).
  bool navigationSuspended = false;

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
  void ProcessHover(Input& in);
  void ProcessNavigation(Input& in);

  UiSystem& ui_;
  std::map<int, Pointer> pointers_;
  Ref<GameObject> selected_;
  Ref<GameObject> focused_;
  Pointer hover_;
  Vector2 lastMouse_{-1, -1};
  bool mouseSeen_ = false;
};

// The first object from `start` up through its parents with an active, enabled component
// implementing H.
template <class H>
GameObject* FindHandlerObject(GameObject* start);

}  // namespace eng
