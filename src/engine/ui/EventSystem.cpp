/*
 * Turns touches, the mouse and navigation keys into handler calls on UI objects. ProcessInput
 * feeds touches to the pointer methods, which raycast for the object hit, look up its parents for
 * a handler and remember press, drag and hover per pointer id until Release. The free mouse has a
 * hover record of its own, and keyboard focus (focused_) is kept apart from the selected object
 * (selected_) that takes typing. Handlers may destroy objects or cancel pointers, so state is held
 * in Refs and looked up again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
// Gathers the handlers into a list before one is called, so the walk over the components is over
// by the time a handler changes them. Inactive objects and disabled behaviours yield nothing,
// which makes the search in FindHandlerObject pass over them.
template <class H>
std::vector<H*> HandlersOn(GameObject* go) {
  std::vector<H*> out;
  if (!go || !go->activeInHierarchy()) return out;
  for (auto& c : go->components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || !b->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
  }
  return out;
}

// Calls one handler; what escapes it (its own code or a control's listeners) switches
// that control off.
template <class H, class F>
void Call(H* h, const char* callback, F& f) {
  // H is a bare interface, so this casts across to the behaviour that implements it; HandlersOn
  // has already made sure there is one.
  auto* b = dynamic_cast<Behaviour*>(h);
  b->world().Guard(b, callback, [&] { f(h); });
}

// Calls f on every handler of the first object up the chain that has one.
template <class H, class F>
GameObject* Execute(GameObject* start, const char* callback, F&& f) {
  GameObject* go = FindHandlerObject<H>(start);
  if (!go) return nullptr;
  // Goes empty when a handler destroys the object, which stops the loop before it reaches handlers
  // that died with it.
  Ref<GameObject> keep(go);
  for (H* h : HandlersOn<H>(go)) {
    if (!keep) break;
    Call(h, callback, f);
  }
  return go;
}

// Calls f on the handlers of exactly this object.
template <class H, class F>
void ExecuteOn(GameObject* go, const char* callback, F&& f) {
  for (H* h : HandlersOn<H>(go)) Call(h, callback, f);
}

// Unscaled time, so press times do not depend on the game's time scale.
double Now(UiSystem& ui) { return ui.world().time().unscaledTime; }
}  // namespace

template <class H>
GameObject* FindHandlerObject(GameObject* start) {
  for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent())
    if (!HandlersOn<H>(t->gameObject()).empty()) return t->gameObject();
  return nullptr;
}
// The template's body lives in this source file, so other files can link only against the handler
// types listed here; a new type used elsewhere needs its own line.
template GameObject* FindHandlerObject<PointerClickHandler>(GameObject*);
template GameObject* FindHandlerObject<PointerDownHandler>(GameObject*);
template GameObject* FindHandlerObject<DragHandler>(GameObject*);
template GameObject* FindHandlerObject<SelectHandler>(GameObject*);

GameObject* EventSystem::HitObject(Vector2 pos) const {
  Graphic* g = ui_.Raycast(pos);
  return g ? g->gameObject() : nullptr;
}

// Copies the Refs into the plain pointers that handlers see. Repeat it after changing a Ref and
// before sending events, or the handlers read stale objects.
void EventSystem::Sync(Pointer& p) {
  p.data.pointerEnter = p.enter.get();
  p.data.pointerPress = p.press.get();
  p.data.pointerDrag = p.drag.get();
  p.data.pressRaycast = p.pressRaycast.get();
}

// Compares the old and new ancestor chains, both outermost first, and notifies only the
// difference. Moving from Panel/A to Panel/B exits A and enters B, while Panel, being in both,
// hears nothing.
void EventSystem::UpdateHover(Pointer& p, GameObject* hit) {
  std::vector<GameObject*> chain;
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) chain.push_back(t->gameObject());
  std::reverse(chain.begin(), chain.end());
  std::vector<GameObject*> old;
  for (auto& r : p.hovered)
    if (r) old.push_back(r.get());
  p.enter = hit;
  Sync(p);
  // Exits for objects left (deepest first), then enters for objects entered (outermost first).
  for (auto it = old.rbegin(); it != old.rend(); ++it)
    if (std::find(chain.begin(), chain.end(), *it) == chain.end())
      ExecuteOn<PointerExitHandler>(*it, "OnPointerExit", [&](PointerExitHandler* h) { h->OnPointerExit(p.data); });
  for (GameObject* go : chain)
    if (std::find(old.begin(), old.end(), go) == old.end())
      ExecuteOn<PointerEnterHandler>(go, "OnPointerEnter", [&](PointerEnterHandler* h) { h->OnPointerEnter(p.data); });
  p.hovered.clear();
  for (GameObject* go : chain) p.hovered.emplace_back(go);
}

void EventSystem::PointerDown(int id, Vector2 pos) {
  // A second press with an id still down first ends the earlier one, so its handlers get their up,
  // without a click.
  if (pointers_.count(id)) PointerCancel(id);
  Pointer& p = pointers_[id];
  p.data = {};
  p.data.pointerId = id;
  p.data.position = pos;
  p.data.pressPosition = pos;
  p.data.eligibleForClick = true;
  p.data.pressTime = Now(ui_);
  GameObject* hit = HitObject(pos);
  UpdateHover(p, hit);
  // A press elsewhere ends keyboard focus; a press on a selectable object takes it.
  GameObject* sel = FindHandlerObject<SelectHandler>(hit);
  // With nothing selectable under the press sel is null, and this clears the selection.
  if (sel != selected_.get()) SetSelected(sel);
  if (!pointers_.count(id)) return;  // a handler cancelled everything
  Pointer& q = pointers_[id];
  q.pressRaycast = hit;
  Sync(q);
  GameObject* press = Execute<PointerDownHandler>(hit, "OnPointerDown", [&](PointerDownHandler* h) { h->OnPointerDown(q.data); });
  // An object that handles clicks but not presses must still be recorded, because Release
  // considers a click only when there is a press.
  if (!press) press = FindHandlerObject<PointerClickHandler>(hit);
  // OnPointerDown may have ended this pointer, and indexing the map with a missing id would create
  // a blank one.
  if (!pointers_.count(id)) return;
  Pointer& r = pointers_[id];
  r.press = press;
  // Often an ancestor of the pressed object, such as a scrolling list around a button; PointerMove
  // settles which of the two keeps the gesture.
  r.drag = FindHandlerObject<DragHandler>(hit);
  Sync(r);
}

void EventSystem::PointerMove(int id, Vector2 pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  // Must come before the position is overwritten, or the delta would be zero.
  p.data.delta = pos - p.data.position;
  p.data.position = pos;
  UpdateHover(p, HitObject(pos));
  // Measured from where the press began, not from the last move, so slow movement adds up to a
  // drag too; an offset of (3, 4) counts as 5.
  if (p.drag && !p.data.dragging && (pos - p.data.pressPosition).magnitude() >= dragThreshold) {
    p.data.dragging = true;
    Sync(p);
    ExecuteOn<DragHandler>(p.drag.get(), "OnBeginDrag", [&](DragHandler* h) { h->OnBeginDrag(p.data); });
    if (!pointers_.count(id)) return;
    // The drag belongs to someone else: the press is over and will not click.
    if (p.press && p.press.get() != p.drag.get()) {
      // The pressed control gets its up now. Clearing press then keeps Release from sending a
      // second one.
      ExecuteOn<PointerUpHandler>(p.press.get(), "OnPointerUp", [&](PointerUpHandler* h) { h->OnPointerUp(p.data); });
      p.press.reset();
      p.data.eligibleForClick = false;
    }
  }
  if (!pointers_.count(id)) return;
  // The move that begins a drag also reaches OnDrag, so the distance covered so far is not lost.
  if (p.data.dragging && p.drag) {
    Sync(p);
    ExecuteOn<DragHandler>(p.drag.get(), "OnDrag", [&](DragHandler* h) { h->OnDrag(p.data); });
  }
}

void EventSystem::PointerUp(int id, Vector2 pos) {
  if (!pointers_.count(id)) return;
  // A release at a new place counts as a last move, so hover and drag see the final position
  // before the up.
  if (!(pointers_[id].data.position == pos)) PointerMove(id, pos);
  Release(id, pos, true);
}

void EventSystem::PointerCancel(int id) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Release(id, it->second.data.position, false);
}

void EventSystem::Release(int id, Vector2 pos, bool click) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // The record leaves the map before handlers run, so a handler that cancels this id finds nothing
  // and the up is not sent twice; the local copy stays valid throughout.
  Pointer p = std::move(it->second);
  pointers_.erase(it);
  p.data.position = pos;
  Sync(p);
  GameObject* hit = HitObject(pos);
  if (GameObject* press = p.press.get()) {
    ExecuteOn<PointerUpHandler>(press, "OnPointerUp", [&](PointerUpHandler* h) { h->OnPointerUp(p.data); });
    // Looked up from the object first hit, not from press, because the press handler and the click
    // handler can sit on different objects.
    GameObject* clickTarget = FindHandlerObject<PointerClickHandler>(p.pressRaycast.get());
    // A click needs the release over the same control that took the press.
    if (click && p.data.eligibleForClick && clickTarget && FindHandlerObject<PointerClickHandler>(hit) == clickTarget) {
      p.data.clickCount = 1;
      ExecuteOn<PointerClickHandler>(clickTarget, "OnPointerClick", [&](PointerClickHandler* h) { h->OnPointerClick(p.data); });
    }
  }
  if (p.data.dragging && p.drag) ExecuteOn<DragHandler>(p.drag.get(), "OnEndDrag", [&](DragHandler* h) { h->OnEndDrag(p.data); });
  // A lifted finger is no longer over anything.
  UpdateHover(p, nullptr);
}

void EventSystem::Scroll(Vector2 pos, Vector2 delta) {
  Execute<ScrollHandler>(HitObject(pos), "OnScroll", [&](ScrollHandler* h) { h->OnScroll(delta); });
}

void EventSystem::ProcessInput(Input& in) {
  for (const Touch& t : in.touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        PointerDown(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        PointerMove(t.fingerId, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        PointerUp(t.fingerId, t.position);
        break;
      case TouchPhase::Canceled:
        PointerCancel(t.fingerId);
        break;
    }
  }
  Vector2 wheel = in.mouseScrollDelta();
  if (wheel.x != 0 || wheel.y != 0) Scroll(in.mousePosition(), wheel);
  // Runs after the touches so that a press begun this frame already suppresses the hover.
  ProcessHover(in);
  ProcessNavigation(in);
}

void EventSystem::ProcessHover(Input& in) {
  const Vector2 mouse = in.mousePosition();
  // An x of -1 marks that no position is stored yet. The first reading is only stored by the next
  // line, and a later, different one proves that there is a mouse: (0, 0) and then (5, 0) sets
  // mouseSeen_.
  if (!mouseSeen_ && !(mouse == lastMouse_) && lastMouse_.x != -1) mouseSeen_ = true;
  if (lastMouse_.x == -1) lastMouse_ = mouse;
  // Only a mouse that moved once counts (a touch screen has none), and only while no
  // pointer is down: a held button's press owns enter and exit then.
  if (!mouseSeen_ || !pointers_.empty()) {
    if (!hover_.hovered.empty()) UpdateHover(hover_, nullptr);
    lastMouse_ = mouse;
    return;
  }
  hover_.data.pointerId = kHoverPointerId;
  hover_.data.delta = mouse - hover_.data.position;
  hover_.data.position = mouse;
  lastMouse_ = mouse;
  // Repeated even while the mouse rests, so a control that appears or moves under it still gets
  // its enter.
  UpdateHover(hover_, HitObject(mouse));
}

std::vector<GameObject*> EventSystem::FocusCandidates() {
  std::vector<GameObject*> out;
  for (Graphic* g : ui_.VisibleGraphics()) {
    GameObject* go = FindHandlerObject<PointerClickHandler>(g->gameObject());
    // Several graphics, such as a background and its label, can lead to the same button, which is
    // listed once.
    if (!go || std::find(out.begin(), out.end(), go) != out.end()) continue;
    auto* b = go->GetComponent<Button>();
    if (!b || !b->IsInteractable()) continue;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) continue;
    // On top at its centre: what a tap there would reach.
    GameObject* hit = HitObject(rt->worldRect().center());
    // Compares click handlers, not the hit itself, since the topmost graphic may be a child of the
    // button.
    if (FindHandlerObject<PointerClickHandler>(hit) != go) continue;
    out.push_back(go);
  }
  return out;
}

void EventSystem::SetFocused(GameObject* go) { focused_ = go; }

bool EventSystem::MoveFocus(Vector2 dir) {
  std::vector<GameObject*> all = FocusCandidates();
  if (all.empty()) {
    focused_.reset();
    return false;
  }
  auto centre = [](GameObject* go) { return go->GetComponent<RectTransform>()->worldRect().center(); };
  GameObject* cur = focused_.get();
  if (!cur || std::find(all.begin(), all.end(), cur) == all.end()) {
    // With no usable focus the direction is ignored and the candidate nearest the screen's centre
    // is taken, which is why ProcessNavigation can pass a zero direction.
    const Vector2 screen = ui_.screenSize() * 0.5f;
    GameObject* best = nullptr;
    float bestD = 0;
    for (GameObject* go : all) {
      const float d = (centre(go) - screen).sqrMagnitude();
      if (!best || d < bestD) best = go, bestD = d;
    }
    focused_ = best;
    return true;
  }
  const Vector2 from = centre(cur);
  const Vector2 n = dir.normalized();
  GameObject* best = nullptr;
  float bestScore = 0;
  for (GameObject* go : all) {
    if (go == cur) continue;
    const Vector2 d = centre(go) - from;
    const float along = Vector2::Dot(d, n);
    // Drops candidates behind the current control or level with it.
    if (along <= 1) continue;
    const float across = std::fabs(d.x * n.y - d.y * n.x);
    if (across > along * 2.5f) continue;  // within about 68 degrees of the direction
    // Sideways distance counts double, so a straight neighbour beats a nearer diagonal one: going
    // right, an offset of (150, 0) scores 150 and (100, 40) scores 100 + 2 * 40 = 180.
    const float score = along + across * 2;
    if (!best || score < bestScore) best = go, bestScore = score;
  }
  // With nothing in that direction the focus stays where it was.
  if (best) focused_ = best;
  return best != nullptr;
}

bool EventSystem::CycleFocus(bool backwards) {
  std::vector<GameObject*> all = FocusCandidates();
  if (all.empty()) {
    focused_.reset();
    return false;
  }
  struct Place {
    GameObject* go;
    Rect r;
  };
  std::vector<Place> order;
  for (GameObject* go : all) order.push_back({go, go->GetComponent<RectTransform>()->worldRect()});
  // Rows from the top (y grows upwards): a control whose centre lies within the height of the
  // row's first control joins that row; each row reads from the left.
  std::sort(order.begin(), order.end(), [](const Place& a, const Place& b) { return a.r.center().y > b.r.center().y; });
  // With a first control 40 high centred at y = 300, one at 290 joins the row (10 < 20) and one at
  // 270 starts the next (30). The test always uses the row's first control, so a slowly sinking
  // line cannot chain into one row.
  for (size_t row = 0; row < order.size();) {
    const Rect first = order[row].r;
    size_t end = row + 1;
    while (end < order.size() && first.center().y - order[end].r.center().y < first.height * 0.5f) ++end;
    std::stable_sort(order.begin() + long(row), order.begin() + long(end),
                     [](const Place& a, const Place& b) { return a.r.center().x < b.r.center().x; });
    row = end;
  }
  const auto at = std::find_if(order.begin(), order.end(), [&](const Place& p) { return p.go == focused_.get(); });
  const long n = static_cast<long>(order.size());
  long next;
  // Without a current place, Tab starts at the first control and Shift+Tab at the last. Otherwise
  // the step wraps; adding n - 1 steps back without going negative, so with four controls place 0
  // goes to (0 + 3) % 4 = 3.
  if (at == order.end()) next = backwards ? n - 1 : 0;
  else next = ((at - order.begin()) + (backwards ? n - 1 : 1)) % n;
  focused_ = order[size_t(next)].go;
  return true;
}

bool EventSystem::PressFocused() { return Click(focused_.get()); }

// Plays a whole tap on exactly this object, without a raycast, a search up its parents or an entry
// in pointers_. True means the events were sent, not that a handler took them.
bool EventSystem::Click(GameObject* go) {
  if (!go || !go->activeInHierarchy() || !go->GetComponent<RectTransform>()) return false;
  PointerEventData e;
  // Differs from the hover id, so handlers do not take this tap for the free mouse.
  e.pointerId = kHoverPointerId - 1;
  e.position = go->GetComponent<RectTransform>()->worldRect().center();
  e.pressPosition = e.position;
  e.clickCount = 1;
  e.eligibleForClick = true;
  Ref<GameObject> keep(go);
  ExecuteOn<PointerDownHandler>(go, "OnPointerDown", [&](PointerDownHandler* h) { h->OnPointerDown(e); });
  // The press handler may have destroyed the object, so it is checked again before each later
  // event.
  if (keep) ExecuteOn<PointerUpHandler>(go, "OnPointerUp", [&](PointerUpHandler* h) { h->OnPointerUp(e); });
  if (keep) ExecuteOn<PointerClickHandler>(go, "OnPointerClick", [&](PointerClickHandler* h) { h->OnPointerClick(e); });
  return true;
}

void EventSystem::ProcessNavigation(Input& in) {
  using K = KeyCode;
  // A focused control that went away (its screen closed) gives the focus up.
  if (GameObject* f = focused_.get(); f && (!f->activeInHierarchy() || !ui_.IsVisible(f))) focused_.reset();
  if (navigationSuspended) return;
  // An unset navigationAllowed counts as permission.
  if (navigationAllowed && !navigationAllowed()) {
    // The keys steer the game; Escape and the pad's Start still go back (the pause).
    focused_.reset();
    if ((in.GetKeyDown(K::Escape) || in.GetKeyDown(K::GamepadStart)) && onBack) onBack();
    return;
  }
  // A text field being edited takes the keys.
  if (selected_) return;
  const bool alt = in.GetKey(K::LeftAlt) || in.GetKey(K::RightAlt);
  struct Step {
    K a, b;
    Vector2 dir;
  };
  const Step steps[] = {{K::UpArrow, K::GamepadDpadUp, {0, 1}},
                        {K::DownArrow, K::GamepadDpadDown, {0, -1}},
                        {K::LeftArrow, K::GamepadDpadLeft, {-1, 0}},
                        {K::RightArrow, K::GamepadDpadRight, {1, 0}}};
  for (const Step& s : steps)
    if (in.GetKeyDown(s.a) || in.GetKeyDown(s.b)) MoveFocus(s.dir);
  if (in.GetKeyDown(K::Tab)) CycleFocus(in.GetKey(K::LeftShift) || in.GetKey(K::RightShift));
  if ((in.GetKeyDown(K::Return) && !alt) || in.GetKeyDown(K::GamepadSouth)) {
    // When there is nothing to press, this only places the focus; the next Return presses it.
    if (!PressFocused()) MoveFocus({0, 0});
  }
  if ((in.GetKeyDown(K::Escape) || in.GetKeyDown(K::GamepadEast) || in.GetKeyDown(K::GamepadStart)) && onBack) onBack();
}

bool EventSystem::IsPointOverControl(Vector2 screen) const { return ui_.Raycast(screen) != nullptr; }

// Falls back to the raw touches for a finger without a record: one that ProcessInput has not
// handled yet, or one already released this frame.
bool EventSystem::IsPointerOverControl(int fingerId) const {
  if (auto it = pointers_.find(fingerId); it != pointers_.end()) return IsPointOverControl(it->second.data.position);
  if (Input* in = ui_.world().GetService<Input>())
    for (const Touch& t : in->touches())
      if (t.fingerId == fingerId) return IsPointOverControl(t.position);
  return false;
}

// Null for an unknown finger, and also once a drag by another object has ended the press.
GameObject* EventSystem::PressedObject(int fingerId) const {
  auto it = pointers_.find(fingerId);
  return it == pointers_.end() ? nullptr : it->second.press.get();
}

void EventSystem::SetSelected(GameObject* go) {
  GameObject* old = selected_.get();
  if (old == go) return;
  // Set before the callbacks, so they see the new selection. OnDeselect may select something else,
  // hence the second check before OnSelect.
  selected_ = go;
  if (old) ExecuteOn<SelectHandler>(old, "OnDeselect", [](SelectHandler* h) { h->OnDeselect(); });
  if (go && selected_.get() == go) ExecuteOn<SelectHandler>(go, "OnSelect", [](SelectHandler* h) { h->OnSelect(); });
}

}  // namespace eng
