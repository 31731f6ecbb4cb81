#pragma once
// Resumable routines: C++20 coroutines owned by a behaviour and resumed by the world once
// per frame, after Update. A routine runs synchronously up to its first wait inside
// StartCoroutine. `co_await OtherRoutine()` runs the other routine as a nested step and
// continues when it ends. Stopping a routine (or deactivating / destroying its object)
// destroys its frames, nested ones included.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace eng {

class Behaviour;

// What a suspended routine is waiting for.
struct WaitCondition {
  enum class Kind { Frame, ScaledTime, RealTime, Predicate };
  Kind kind = Kind::Frame;
  double until = 0;              // for time waits: the clock value to reach
  long long frame = 0;           // for frame waits: resume once frameCount > frame
  std::function<bool()> ready;   // for predicate waits
};

struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the routine that awaits this one, if nested

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle handle() const { return h_; }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it as a nested step of the awaiting one.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      child.promise().state = parent.promise().state;
      child.promise().continuation = parent;
      return child;  // start the child right away
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
  Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

 private:
  Handle h_;
};

// Book-keeping for one running routine; shared by the world's scheduler and the owner.
struct RoutineState {
  Behaviour* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> current;  // innermost suspended frame
  WaitCondition wait;
  bool done = false;
  bool stopRequested = false;
  bool running = false;
  ~RoutineState() {
    if (root) root.destroy();
  }
};

// Handle to a started routine, for StopCoroutine. Safe to keep after the routine ended.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool IsRunning() const {
    auto s = s_.lock();
    return s && !s->done && !s->stopRequested;
  }
  std::shared_ptr<RoutineState> lock() const { return s_.lock(); }

 private:
  std::weak_ptr<RoutineState> s_;
};

// ---- Waits -------------------------------------------------------------------------------
// The awaiters need the world's clocks, which they reach through the routine's owner.
namespace detail {
WaitCondition MakeFrameWait(RoutineState* s);
WaitCondition MakeScaledWait(RoutineState* s, double seconds);
WaitCondition MakeRealWait(RoutineState* s, double seconds);

struct ConditionAwaiter {
  std::function<WaitCondition(RoutineState*)> make;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    RoutineState* s = h.promise().state;
    s->wait = make(s);
    s->current = h;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame, after Update.
inline detail::ConditionAwaiter WaitForFrame() {
  return {[](RoutineState* s) { return detail::MakeFrameWait(s); }};
}
// Resume once `seconds` of scaled game time have passed (frozen while the time scale is 0).
inline detail::ConditionAwaiter WaitForSeconds(double seconds) {
  return {[seconds](RoutineState* s) { return detail::MakeScaledWait(s, seconds); }};
}
// Resume once `seconds` of real time have passed, whatever the time scale.
inline detail::ConditionAwaiter WaitForSecondsRealtime(double seconds) {
  return {[seconds](RoutineState* s) { return detail::MakeRealWait(s, seconds); }};
}
// Resume in the first frame (from the next one on) in which `pred` holds.
inline detail::ConditionAwaiter WaitUntil(std::function<bool()> pred) {
  return {[p = std::move(pred)](RoutineState*) {
    WaitCondition w;
    w.kind = WaitCondition::Kind::Predicate;
    w.ready = p;
    return w;
  }};
}
inline detail::ConditionAwaiter WaitWhile(std::function<bool()> pred) {
  return WaitUntil([p = std::move(pred)] { return !p(); });
}
// Resume once an operation reports IsDone() (async loads, tweens, other handles). Pass a
// shared_ptr to keep the operation alive while waiting.
template <class T>
detail::ConditionAwaiter WaitFor(std::shared_ptr<T> op) {
  return WaitUntil([op] { return !op || op->IsDone(); });
}
template <class T>
  requires requires(const T& t) { { t.IsDone() } -> std::convertible_to<bool>; }
detail::ConditionAwaiter WaitFor(T op) {
  return WaitUntil([op] { return op.IsDone(); });
}
inline detail::ConditionAwaiter WaitFor(const Coroutine& c) {
  return WaitUntil([c] { return !c.IsRunning(); });
}

}  // namespace eng
