/*
 * Owns the list of tweens and steps each one once per Update. Factory methods wrap a getter and
 * setter in a core and pass it to Add, which records the owner and lists it. Tweens added during a
 * step wait in `pending_`, so `active_` keeps its size while it is walked. Dead and nested entries
 * stay listed until the sweep at the end of Update.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/SequenceCore.h"

namespace eng {

// Handles can keep cores alive beyond the manager, so their back pointers are cleared.
TweenManager::~TweenManager() {
  for (auto& t : active_) t->manager = nullptr;
  for (auto& t : pending_) t->manager = nullptr;
}

Tween TweenManager::Add(std::shared_ptr<detail::TweenCore> core, float duration) {
  core->duration = duration > 0 ? duration : 0;
  core->manager = this;
  if (world_ && !core->owner) core->owner = world_->runningBehaviour();
  // `listed` keeps a core that is added twice from being stepped twice per frame.
  if (!core->listed) {
    core->listed = true;
    (updating_ ? pending_ : active_).push_back(core);
  }
  return Tween(std::move(core));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  updating_ = true;
  // By index: stepping never grows active_ (new tweens go to pending_).
  for (size_t i = 0; i < active_.size(); ++i) {
    detail::TweenCore* t = active_[i].get();
    // Nested tweens are skipped because their sequence drives their clock; stepping them here
    // would advance them twice.
    if (t->killed || t->nested || t->paused) continue;
    double dt = t->unscaled ? unscaledDeltaTime : deltaTime;
    if (dt < 0) dt = 0;
    if (t->LinkExpired()) {
      t->Drop();
      continue;
    }
    if (!world_) {
      t->Goto(t->elapsed + dt);
    } else if (!world_->Guard(t->owner.get(), "a tween", [t, dt] { t->Goto(t->elapsed + dt); })) {
      t->Drop();
    }
  }
  updating_ = false;
  auto gone = [](const std::shared_ptr<detail::TweenCore>& t) {
    if (t->killed || t->nested) {
      // Clearing the flag lets Add list the core again later.
      t->listed = false;
      return true;
    }
    return false;
  };
  active_.erase(std::remove_if(active_.begin(), active_.end(), gone), active_.end());
  // Merged after the loop, so these take their first step in the next Update.
  for (auto& t : pending_) active_.push_back(std::move(t));
  pending_.clear();
}

Tween TweenManager::Float(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return Add(std::make_shared<detail::ValueTweener<float>>(
                 std::move(getter), [s = std::move(setter)](const float& v) { s(v); }, end),
             duration);
}

Tween TweenManager::Vector2To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                              float duration) {
  return Add(std::make_shared<detail::ValueTweener<Vector2>>(
                 std::move(getter), [s = std::move(setter)](const Vector2& v) { s(v); }, end),
             duration);
}

Tween TweenManager::Vector3To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                              float duration) {
  return Add(std::make_shared<detail::ValueTweener<Vector3>>(
                 std::move(getter), [s = std::move(setter)](const Vector3& v) { s(v); }, end),
             duration);
}

Tween TweenManager::ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                            float duration) {
  return Add(std::make_shared<detail::ValueTweener<Color>>(
                 std::move(getter), [s = std::move(setter)](const Color& v) { s(v); }, end),
             duration);
}

Tween TweenManager::Fade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                         float duration) {
  // Only alpha moves; the colour channels are read again each step so a tint set by
  // someone else meanwhile survives.
  auto g = std::make_shared<std::function<Color()>>(std::move(getter));
  // Both lambdas share one getter: the first reads the starting alpha, the second fetches the
  // current colour at each step. If the tint turns red halfway through a fade, the next step
  // writes red with the tweened alpha.
  return Add(std::make_shared<detail::ValueTweener<float>>(
                 [g] { return (*g)().a; },
                 [g, s = std::move(setter)](const float& a) {
                   Color c = (*g)();
                   c.a = a;
                   s(c);
                 },
                 endAlpha),
             duration);
}

// The start is given, so there is no getter, and Startup keeps `start` as it is.
Tween TweenManager::Value(float start, float end, float duration, std::function<void(float)> setter) {
  return Add(std::make_shared<detail::ValueTweener<float>>(
                 start, [s = std::move(setter)](const float& v) { s(v); }, end),
             duration);
}

Sequence TweenManager::CreateSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  Add(core, 0);
  return Sequence(core);
}

// Built as a sequence of an interval followed by a callback. The returned handle shares that
// sequence's core, so killing it before the delay ends cancels the call.
Tween TweenManager::DelayedCall(float delay, std::function<void()> fn) {
  auto seq = CreateSequence();
  seq.AppendInterval(delay);
  seq.AppendCallback(std::move(fn));
  return seq;
}

void TweenManager::KillAll(bool complete) {
  // Works on a copy because callbacks fired by Kill may add tweens and grow the lists. Tweens
  // added that way are not killed by this call.
  auto all = active_;
  all.insert(all.end(), pending_.begin(), pending_.end());
  for (auto& t : all)
    if (!t->nested) t->Kill(complete);
}

// Killed entries can linger until the next sweep, so list sizes alone would count too many. Paused
// tweens are included.
size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (auto& t : active_)
    if (!t->killed && !t->nested) ++n;
  for (auto& t : pending_)
    if (!t->killed && !t->nested) ++n;
  return n;
}

}  // namespace eng
