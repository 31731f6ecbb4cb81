/*
 * Turns pushed platform events into a steady picture of touches, keys, text, scroll and gamepads
 * for each frame. The Push methods fill a queue and some pending values; Process turns these into
 * the state that the queries return. The queries call Sync first, which runs Process when the
 * frame counter has changed, so answers hold for a whole frame. An event that would hide another
 * of the same finger or key goes back into the queue for the next frame. ReleaseAll uses the same
 * queue, so a pause shows up as ordinary cancels and key releases.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Platform.h"
#include "engine/core/World.h"

namespace eng {

Input::Input(std::function<long long()> frameCounter, std::function<bool()> pausedProbe)
    : frame_(std::move(frameCounter)), paused_(std::move(pausedProbe)) {}

void Input::Sync() {
  if (!frame_) return;
  long long f = frame_();
  // everProcessed_ makes the first query process its frame even if the counter happens to equal
  // the initial processedFrame_.
  if (!everProcessed_ || f != processedFrame_) {
    processedFrame_ = f;
    everProcessed_ = true;
    bool paused = paused_ && paused_();
    // Only the change to paused releases anything. It has to come before Process, so that the
    // cancels and releases it queues take effect in this same frame.
    if (paused && !wasPaused_) ReleaseAll();
    wasPaused_ = paused;
    Process();
  }
}

void Input::BeginFrame() {
  if (frame_) {
    // Marks the frame as done; otherwise the next query would run Process again and wipe this
    // frame's key presses.
    processedFrame_ = frame_();
    everProcessed_ = true;
  }
  Process();
}

Touch* Input::Find(int id) {
  for (Touch& t : touches_)
    if (t.fingerId == id) return &t;
  return nullptr;
}

void Input::Process() {
  // Touches that lifted last frame are gone; the rest start out stationary.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  down_.clear();
  up_.clear();
  // Text and scroll are amounts since the last frame, so they are handed over and reset. Pads are
  // a lasting state, so pendingPads_ is copied and kept.
  text_ = std::move(pendingText_);
  pendingText_.clear();
  scroll_ = pendingScroll_;
  pendingScroll_ = {};
  pads_ = pendingPads_;

  // Events that would hide a phase of this frame (a lift right after the press, a press on
  // a finger that just lifted) wait for the next frame, and so does everything after them
  // for the same finger or key.
  std::vector<Event> later;
  std::set<int> deferredFingers, deferredKeys;
  // Example: press, release and press of one key all queued before a frame. The first frame takes
  // the press and defers the rest, the second takes the release and defers the last press, the
  // third takes that press.
  for (const Event& e : queue_) {
    if (e.type == Ev::Hover) {
      mouse_ = e.pos;
      continue;
    }
    if (e.type == Ev::Key) {
      int k = e.id;
      if (deferredKeys.count(k)) {
        later.push_back(e);
        continue;
      }
      if (e.down) {
        if (up_.count(k)) {  // released this frame: press again next frame
          deferredKeys.insert(k);
          later.push_back(e);
        } else if (!held_.count(k)) {
          // A press of a key already held is ignored, so repeated key events do not count as new
          // presses.
          held_.insert(k);
          down_.insert(k);
        }
      } else if (held_.count(k)) {
        if (down_.count(k)) {
          deferredKeys.insert(k);
          later.push_back(e);
        } else {
          held_.erase(k);
          up_.insert(k);
        }
      }
      continue;
    }
    if (deferredFingers.count(e.id)) {
      later.push_back(e);
      continue;
    }
    // The pointer goes into touches_, which a push_back below may move, so it is looked up again
    // for each event.
    Touch* t = Find(e.id);
    switch (e.type) {
      case Ev::Down:
        mouse_ = e.pos;
        if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) {
          deferredFingers.insert(e.id);
          later.push_back(e);
        } else if (!t) {
          Touch n;
          n.fingerId = e.id;
          n.position = n.startPosition = e.pos;
          n.phase = TouchPhase::Began;
          touches_.push_back(n);
        }
        break;
      case Ev::Move:
        mouse_ = e.pos;
        if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
          t->deltaPosition += e.pos - t->position;
          t->position = e.pos;
          // A new touch stays Began even if it moves in its first frame. Several moves add up:
          // from x 10 to 12 to 15 gives a delta of 5.
          if (t->phase != TouchPhase::Began && !(t->deltaPosition == Vector2{})) t->phase = TouchPhase::Moved;
        }
        break;
      case Ev::Up:
      case Ev::Cancel:
        // A lift without a touch is normal, for example when ReleaseAll has already cancelled the
        // finger.
        if (!t) break;
        if (t->phase == TouchPhase::Began) {
          deferredFingers.insert(e.id);
          later.push_back(e);
          break;
        }
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
        if (e.type == Ev::Up) {
          mouse_ = e.pos;
          t->deltaPosition += e.pos - t->position;
          t->position = e.pos;
          t->phase = TouchPhase::Ended;
        } else {
          t->phase = TouchPhase::Canceled;
        }
        break;
      default:
        break;
    }
  }
  queue_ = std::move(later);
  // New touches were appended at the end; sorting makes the index order follow the finger ids.
  std::sort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
}

int Input::touchCount() {
  Sync();
  return static_cast<int>(touches_.size());
}
Touch Input::GetTouch(int i) {
  Sync();
  // The default Touch reads as finger 0 in phase Began, so a caller cannot tell a bad index from
  // the result.
  if (i < 0 || i >= static_cast<int>(touches_.size())) return Touch{};
  return touches_[static_cast<size_t>(i)];
}
const std::vector<Touch>& Input::touches() {
  Sync();
  return touches_;
}
bool Input::GetKey(KeyCode k) {
  Sync();
  return held_.count(static_cast<int>(k)) != 0;
}
bool Input::GetKeyDown(KeyCode k) {
  Sync();
  return down_.count(static_cast<int>(k)) != 0;
}
bool Input::GetKeyUp(KeyCode k) {
  Sync();
  return up_.count(static_cast<int>(k)) != 0;
}
bool Input::anyKey() {
  Sync();
  return !held_.empty();
}
bool Input::anyKeyDown() {
  Sync();
  return !down_.empty();
}
Vector2 Input::mousePosition() {
  Sync();
  return mouse_;
}
const std::string& Input::inputString() {
  Sync();
  return text_;
}
Vector2 Input::mouseScrollDelta() {
  Sync();
  return scroll_;
}

void Input::PushPointerDown(int id, Vector2 p) { queue_.push_back({Ev::Down, id, p}); }
void Input::PushPointerMove(int id, Vector2 p) { queue_.push_back({Ev::Move, id, p}); }
void Input::PushPointerUp(int id, Vector2 p) { queue_.push_back({Ev::Up, id, p}); }
void Input::PushPointerCancel(int id) { queue_.push_back({Ev::Cancel, id, {}}); }
void Input::PushHover(Vector2 p) { queue_.push_back({Ev::Hover, 0, p}); }
void Input::PushKey(KeyCode k, bool down) { queue_.push_back({Ev::Key, static_cast<int>(k), {}, down}); }
void Input::PushGamepadButton(int id, KeyCode button, bool down) {
  if (Pad* p = FindPad(pendingPads_, id)) {
    // The pad remembers its own buttons so that PushGamepadDisconnected knows which keys to
    // release.
    if (down) p->held.insert(static_cast<int>(button));
    else p->held.erase(static_cast<int>(button));
  }
  PushKey(button, down);
}
void Input::PushText(const std::string& utf8) { pendingText_ += utf8; }
void Input::PushScroll(Vector2 d) { pendingScroll_ += d; }

int Input::gamepadCount() {
  Sync();
  return static_cast<int>(pads_.size());
}

std::vector<std::string> Input::gamepadNames() {
  Sync();
  std::vector<std::string> out;
  for (const Pad& p : pads_) out.push_back(p.name);
  return out;
}

Vector2 Input::ApplyRadialDeadZone(Vector2 raw, float deadZone) {
  float m = raw.magnitude();
  if (!(m > deadZone) || deadZone >= 1) return {};
  // With a dead zone of 0.2, a push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The cap keeps a diagonal
  // of (1, 1), length 1.41, at length 1.
  float scaled = std::min(1.0f, (m - deadZone) / (1 - deadZone));
  return raw * (scaled / m);
}

Vector2 Input::GetGamepadStick(GamepadStick stick, float deadZone) {
  Sync();
  Vector2 best;
  float bestSqr = 0;
  for (const Pad& p : pads_) {
    Vector2 v = p.stick[static_cast<int>(stick)];
    // The comparison is strict, so between equal pushes the pad that connected first wins.
    if (v.sqrMagnitude() > bestSqr) {
      best = v;
      bestSqr = v.sqrMagnitude();
    }
  }
  return ApplyRadialDeadZone(best, deadZone);
}

Input::Pad* Input::FindPad(std::vector<Pad>& pads, int id) {
  for (Pad& p : pads)
    if (p.id == id) return &p;
  return nullptr;
}

void Input::PushGamepadConnected(int id, const std::string& name) {
  if (Pad* p = FindPad(pendingPads_, id)) {
    p->name = name;
    return;
  }
  Pad p;
  p.id = id;
  p.name = name;
  pendingPads_.push_back(p);
}

void Input::PushGamepadDisconnected(int id) {
  Pad* p = FindPad(pendingPads_, id);
  if (!p) return;
  // The releases are queued, not applied, so GetKeyUp reports them in the next processed frame
  // although the pad itself is gone.
  for (int k : p->held) queue_.push_back({Ev::Key, k, {}, false});
  pendingPads_.erase(pendingPads_.begin() + (p - pendingPads_.data()));
}

void Input::PushGamepadStick(int id, GamepadStick stick, Vector2 value) {
  if (Pad* p = FindPad(pendingPads_, id)) {
    value.x = std::clamp(value.x, -1.0f, 1.0f);
    value.y = std::clamp(value.y, -1.0f, 1.0f);
    p->stick[static_cast<int>(stick)] = value;
  }
}

// Leaves touches_ and held_ alone and queues events against them, so the next Process reports
// Canceled touches and released keys for one frame.
void Input::ReleaseAll() {
  // Presses not yet seen never happened; what is held now is let go.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [](const Event& e) { return e.type != Ev::Hover; }),
               queue_.end());
  for (const Touch& t : touches_)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) queue_.push_back({Ev::Cancel, t.fingerId, {}});
  for (int k : held_) queue_.push_back({Ev::Key, k, {}, false});
  pendingText_.clear();
  // The pads stay connected. Their button sets can be emptied because the releases for held keys
  // are queued above.
  for (Pad& p : pendingPads_) {
    p.stick[0] = p.stick[1] = Vector2{};
    p.held.clear();
  }
}

void RegisterInputModule(World& world) {
  if (world.GetService<Input>()) return;
  World* w = &world;
  Input* in = world.Own(std::make_unique<Input>([w] { return w->time().frameCount; },
                                                [w] { return w->applicationPaused(); }));
  world.SetService<Input>(in);
  // F11 and Alt+Enter switch a desktop window between fullscreen and windowed, on any screen.
  world.AddSystem(Phase::Camera, "fullscreen keys", [in](World& w) {
    const bool alt = in->GetKey(KeyCode::LeftAlt) || in->GetKey(KeyCode::RightAlt);
    // GetKeyDown is true only in the frame of the press, so holding the keys does not switch back
    // and forth.
    if (in->GetKeyDown(KeyCode::F11) || (alt && in->GetKeyDown(KeyCode::Return)))
      w.platform().SetFullscreen(!w.platform().fullscreen());
  });
}

}  // namespace eng
