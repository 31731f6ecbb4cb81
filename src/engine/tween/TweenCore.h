#pragma once
// The shared timeline of tweens and sequences. A tween's clock runs from 0 to
// delay + duration × loops; Goto moves it there, renders the value and fires the callbacks
// crossed on the way. Value tweens and sequences only say how to render one loop position.
// Game code uses the Tween and Sequence handles instead of this class.
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {

class Behaviour;
class TweenManager;

enum class LoopType {
  Restart,  // every loop plays from the start again
  Yoyo,     // every other loop plays backwards
};

namespace detail {

using Callback = std::shared_ptr<const std::function<void()>>;

class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  virtual ~TweenCore() = default;

  // ---- settings (set before the tween starts) ----
  double duration = 0;
  double delay = 0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  float overshoot = kDefaultOvershoot;
  float period = 0;
  std::function<float(float)> customEase;  // replaces `ease` when set
  bool unscaled = false;
  bool hasLink = false;                   // the tween dies with `link`
  std::weak_ptr<const void> link;
  Callback onStart, onUpdate, onStepComplete, onComplete, onKill;
  // The behaviour whose code created it: a step that throws (a callback, a getter, a setter)
  // drops the tween and switches that behaviour off.
  Ref<Behaviour> owner;

  // ---- state ----
  bool relative = false;  // value tweens: the end is an offset from the start
  bool nested = false;    // owned by a sequence, which drives its clock
  TweenManager* manager = nullptr;  // the manager stepping it (cleared when it goes away)
  bool listed = false;              // in the manager's list
  double elapsed = 0;           // clock, delay included
  int completedLoops = 0;
  bool started = false;
  bool completed = false;
  bool killed = false;
  bool paused = false;

  // Total length; infinity when looping forever (inside a sequence forever counts once).
  double FullDuration() const;
  // Length of one pass of all loops after the delay.
  double PlayDuration() const;
  bool LinkExpired() const { return hasLink && link.expired(); }
  float EaseAt(float t) const;

  // Moves the clock to `t` (clamped to [0, FullDuration()]) and renders.
  void Goto(double t);
  // Puts the clock back to 0, rendering the start value when it had started; callbacks
  // fire again on the next pass (but not onStart).
  void Rewind();
  // Kills it; with `complete`, jumps to the end first (firing what the end fires).
  void Kill(bool complete);
  // Marks it dead without touching anything (its link expired).
  void Drop();

 protected:
  // Captures start values; called once, when the clock first passes the delay.
  virtual void Startup() {}
  // Renders position `pos` in [0, duration] of the loop `loopIndex`, already mirrored for
  // yo-yo loops; `forward` tells the direction of play.
  virtual void Render(double pos, bool forward) = 0;
  // A new loop begins (sequences rewind their children on restart).
  virtual void BeginLoop(int /*loopIndex*/) {}
  // Back to the start (sequences rewind their members and callbacks).
  virtual void OnRewind() {}
  virtual void OnKilled() {}
  // Lets go of getters and setters once dead (they may hold handles to this tween).
  virtual void ReleaseTargets() {}

  static void Fire(const Callback& cb) {
    if (cb) {
      Callback keep = cb;  // the callback may replace itself
      (*keep)();
    }
  }

 private:
  void RenderLoop(int loopIndex, double loopPos);
  void Finish();  // dead now: fires nothing more and drops what it captured
  // Targets are let go only once no step of this tween is on the stack (a setter may
  // kill its own tween).
  struct Busy {
    explicit Busy(TweenCore& c) : core(c) { ++core.busy_; }
    ~Busy();
    TweenCore& core;
  };
  int busy_ = 0;
  bool releasePending_ = false;
};

}  // namespace detail
}  // namespace eng
