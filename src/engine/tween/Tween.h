#pragma once
// Handle to a running tween or sequence. Handles are cheap to copy; an empty handle or
// one whose tween has ended answers IsActive() false and ignores every call, so game code
// can kill "the running tween, if any" without checking first.
//
// Settings return the handle so they chain:
//   tweens.Scale(bubble, 1.0f, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { ... });
// Settings take effect if made before the tween's first step (the tween phase of the
// frame it was created in).
#include <functional>
#include <memory>

#include "engine/tween/TweenCore.h"

namespace eng {

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  Tween& SetEase(Ease ease);
  // Back: overshoot; elastic: amplitude and period.
  Tween& SetEase(Ease ease, float overshoot, float period = 0.0f);
  // A custom curve from [0, 1] to progress (an authored animation curve, say).
  Tween& SetEase(std::function<float(float)> curve);
  Tween& SetDelay(float seconds);
  // loops: a count, or -1 for forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Runs on unscaled time: it keeps playing while the time scale is 0.
  Tween& SetUnscaled(bool unscaled = true);
  // The end value becomes an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // The tween dies, touching nothing and calling nothing, once `token` expires.
  Tween& SetLink(std::weak_ptr<const void> token);

  Tween& OnStart(std::function<void()> fn);            // first step after the delay
  Tween& OnUpdate(std::function<void()> fn);           // every step that moved it
  Tween& OnStepComplete(std::function<void()> fn);     // end of every loop
  Tween& OnComplete(std::function<void()> fn);         // end of the last loop
  Tween& OnKill(std::function<void()> fn);             // killed or completed

  // Stops it for good; with `complete` it jumps to its end first, firing OnComplete.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause();
  void Play();
  // Back to the start and playing again (while it is active and not in a sequence).
  void Restart();

  bool valid() const { return core_ != nullptr; }
  explicit operator bool() const { return IsActive(); }
  // Not killed (completing kills a tween, unless it belongs to a sequence).
  bool IsActive() const { return core_ && !core_->killed && !core_->LinkExpired(); }
  bool IsPlaying() const { return IsActive() && !core_->paused; }
  bool IsComplete() const { return core_ && core_->completed; }
  // For `co_await WaitFor(tween)`: true once it completed or was killed.
  bool IsDone() const { return !IsActive() || core_->completed; }
  // Seconds of one loop / all loops after the delay (infinity when forever).
  float Duration(bool includeLoops = true) const;
  // Clock in seconds, delay included.
  float Elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0.0f; }
  int CompletedLoops() const { return core_ ? core_->completedLoops : 0; }

  const std::shared_ptr<detail::TweenCore>& core() const { return core_; }
  bool operator==(const Tween& o) const { return core_ == o.core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

}  // namespace eng
