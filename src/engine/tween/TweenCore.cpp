/*
 * Moves one clock over delay and loops, and turns each move into rendered positions and callbacks.
 * Goto does the work: it clamps the time, runs Startup once past the delay, closes the loops
 * crossed, then renders the current one. A callback may kill the tween at nearly any point, so
 * `killed` is tested again after firing. Death goes through Finish, which holds back the release
 * of targets while a Busy guard is alive.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace eng::detail {
namespace {
// Frame times are floats summed in doubles; this keeps a boundary that lands a hair short
// (30 frames of 1/60 s against 0.5 s) from slipping a frame.
constexpr double kEps = 1e-6;
}  // namespace

double TweenCore::PlayDuration() const {
  if (loops < 0) return nested ? duration : std::numeric_limits<double>::infinity();
  return duration * std::max(1, loops);
}

double TweenCore::FullDuration() const { return delay + PlayDuration(); }

float TweenCore::EaseAt(float t) const {
  if (customEase) return customEase(t);
  return EvaluateEase(ease, t, overshoot, period);
}

// Odd loops are mirrored for yo-yo: with duration 2, position 0.5 of loop 1 renders 1.5.
void TweenCore::RenderLoop(int loopIndex, double loopPos) {
  bool mirror = loopType == LoopType::Yoyo && (loopIndex % 2) == 1;
  Render(mirror ? duration - loopPos : loopPos, !mirror);
}

// Only the outermost guard releases. When a setter kills its own tween, Goto and Kill each hold
// one, so the setter outlives its own call.
TweenCore::Busy::~Busy() {
  if (--core.busy_ == 0 && core.releasePending_) {
    core.releasePending_ = false;
    core.customEase = nullptr;
    core.ReleaseTargets();
  }
}

void TweenCore::Goto(double t) {
  if (killed) return;
  if (LinkExpired()) {
    Drop();
    return;
  }
  auto self = shared_from_this();  // callbacks may drop the last handle
  Busy busy(*this);
  double full = FullDuration();
  t = std::clamp(t, 0.0, full);
  double prev = elapsed;
  // An unmoved clock renders nothing and fires no onUpdate; the `started` test still lets a first
  // step at time 0 through.
  if (started && t == prev) return;
  elapsed = t;

  if (t + kEps < delay) {
    if (started && t < prev) {  // wound back into the delay: show the start
      completedLoops = 0;
      completed = false;
      RenderLoop(0, 0);
    }
    return;
  }
  if (!started) {
    started = true;
    Startup();
    if (killed) return;
    Fire(onStart);
    if (killed) return;
  }

  const bool finite = loops >= 0 || nested;
  const int total = finite ? std::max(1, loops < 0 ? 1 : loops) : INT_MAX;
  const double p = std::max(0.0, t - delay);
  bool done;
  int loopIndex;
  double loopPos;
  if (duration <= 0) {
    done = finite;
    loopIndex = done ? total - 1 : 0;
    loopPos = 0;
  } else {
    done = finite && p >= PlayDuration() - kEps;
    if (done) {
      loopIndex = total - 1;
      loopPos = duration;
    } else {
      loopIndex = static_cast<int>(std::floor((p + kEps) / duration));
      // The tolerance can round up into the next loop: p = 0.4999995 with duration 0.5 gives loop
      // 1 and a slightly negative rest, held at 0.
      loopPos = std::max(0.0, p - loopIndex * duration);
    }
  }

  if (t < prev) {  // played backwards (a sequence rewinding or playing yo-yo)
    completed = false;
    completedLoops = std::min(completedLoops, loopIndex);
    RenderLoop(loopIndex, loopPos);
    Fire(onUpdate);
    return;
  }

  const int target = done ? total : loopIndex;
  // With duration 1 and 5 loops, a jump from 0.5 to 3.2 closes loop 0, skips loop 1, closes loop 2
  // and leaves loop 3 at 0.2. onStepComplete fires twice, not three times.
  while (completedLoops < target) {
    RenderLoop(completedLoops, duration);  // finish the loop we were in
    ++completedLoops;
    if (killed) return;
    Fire(onStepComplete);
    if (killed) return;
    if (completedLoops < total) {
      // A long frame over many short loops: skip the ones flown over entirely.
      if (target - completedLoops > 1) completedLoops = target - 1;
      BeginLoop(completedLoops);
      if (killed) return;
    }
  }
  if (!done) RenderLoop(loopIndex, loopPos);
  if (killed) return;
  Fire(onUpdate);
  if (killed) return;
  if (done && !completed) {
    completed = true;
    Fire(onComplete);
    // A nested tween stays alive after completing, so its sequence can still wind it back.
    if (!killed && !nested) {
      killed = true;
      OnKilled();
      Fire(onKill);
      Finish();
    }
  }
}

// `started` stays set, so the captured start value is reused; the delay runs again.
void TweenCore::Rewind() {
  elapsed = 0;
  completedLoops = 0;
  completed = false;
  if (started && !killed && !LinkExpired()) {
    OnRewind();
    RenderLoop(0, 0);
  }
}

void TweenCore::Kill(bool complete) {
  if (killed) return;
  auto self = shared_from_this();
  Busy busy(*this);
  if (complete && !completed && !LinkExpired()) {
    if (loops < 0 && !nested) {
      // Forever has no end: finish the loop it is in.
      if (!started) {
        started = true;
        Startup();
        if (killed) return;
        Fire(onStart);
        if (killed) return;
      }
      RenderLoop(completedLoops, duration);
      if (killed) return;
      Fire(onUpdate);
      if (killed) return;
      completed = true;
      Fire(onComplete);
    } else {
      // For a tween outside a sequence, this already kills it and fires onKill, hence the test
      // below.
      Goto(FullDuration());
    }
    if (killed) return;
  }
  killed = true;
  OnKilled();
  // Must come before Finish, which clears the callbacks.
  Fire(onKill);
  Finish();
}

void TweenCore::Drop() {
  if (killed) return;
  killed = true;
  OnKilled();
  Finish();
}

void TweenCore::Finish() {
  onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
  if (busy_ > 0) {
    releasePending_ = true;
  } else {
    customEase = nullptr;
    ReleaseTargets();
  }
}

}  // namespace eng::detail
