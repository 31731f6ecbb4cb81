/*
 * Turns chained handle calls into direct writes on the shared core, so copies of a handle see each
 * other's settings. An empty handle skips the write and still returns itself, which keeps a chain
 * valid. Timing and death are left to the core: Kill and Restart pass the work on, while Pause and
 * Play flip a flag that the manager tests before stepping.
 */
#include "engine/tween/Tween.h"

#include <limits>


namespace eng {
namespace {
// An empty function becomes a null pointer, which Fire skips.
detail::Callback Wrap(std::function<void()> fn) {
  if (!fn) return nullptr;
  return std::make_shared<const std::function<void()>>(std::move(fn));
}
}  // namespace

Tween& Tween::SetEase(Ease ease) {
  if (core_) {
    core_->ease = ease;
    // EaseAt prefers a custom curve, so an old one would hide the new ease.
    core_->customEase = nullptr;
  }
  return *this;
}
Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
  if (core_) {
    core_->ease = ease;
    core_->overshoot = overshoot;
    core_->period = period;
    core_->customEase = nullptr;
  }
  return *this;
}
Tween& Tween::SetEase(std::function<float(float)> curve) {
  if (core_) core_->customEase = std::move(curve);
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (core_) core_->delay = seconds > 0 ? seconds : 0;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (core_) {
    // Stored as -1 or at least 1: -5 becomes -1, 0 becomes 1.
    core_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    core_->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (core_) core_->unscaled = unscaled;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (core_) core_->relative = relative;
  return *this;
}
Tween& Tween::SetLink(std::weak_ptr<const void> token) {
  if (core_) {
    // The flag is needed because an empty weak_ptr already counts as expired, so an unlinked tween
    // would look dead.
    core_->hasLink = true;
    core_->link = std::move(token);
  }
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (core_) core_->onStart = Wrap(std::move(fn));
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (core_) core_->onUpdate = Wrap(std::move(fn));
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  if (core_) core_->onStepComplete = Wrap(std::move(fn));
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = Wrap(std::move(fn));
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (core_) core_->onKill = Wrap(std::move(fn));
  return *this;
}

void Tween::Kill(bool complete) {
  if (core_) core_->Kill(complete);
}
void Tween::Pause() {
  if (core_) core_->paused = true;
}
void Tween::Play() {
  if (core_) core_->paused = false;
}
void Tween::Restart() {
  if (!IsActive() || core_->nested) return;
  core_->paused = false;
  core_->Rewind();
}

float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0;
  if (!includeLoops) return static_cast<float>(core_->duration);
  return static_cast<float>(core_->PlayDuration());
}

}  // namespace eng
