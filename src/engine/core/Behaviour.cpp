/*
 * Gives a behaviour its enabled switch, routines and delayed calls, and leaves the scheduling to
 * the world. A routine's state is shared between this object's list and the world, so stopping one
 * goes through the world. Starting, delaying, cancelling and querying first check for a game
 * object and do nothing, or answer false, without one.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/World.h"

namespace eng {

Behaviour::~Behaviour() {
  // The shared states can outlive this object, so their back pointer must not keep its address.
  for (auto& r : routines_) {
    r->owner = nullptr;
    r->stopRequested = true;
  }
}

void Behaviour::set_enabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (e) faulted_ = false;  // a fresh chance: a new fault is reported again
  if (gameObject()) world().RefreshBehaviour(this);
}

Coroutine Behaviour::StartCoroutine(Routine r) {
  if (!gameObject() || !gameObject()->activeInHierarchy() || !r.handle()) return {};
  auto s = std::make_shared<RoutineState>();
  s->owner = this;
  s->root = r.release();
  // The promise holds a plain pointer to the state, set before ResumeRoutine first runs the body.
  s->root.promise().state = s.get();
  s->current = s->root;
  routines_.push_back(s);
  world().ScheduleRoutine(s);
  world().ResumeRoutine(s.get());  // runs up to its first wait
  return Coroutine(s);
}

void Behaviour::StopCoroutine(const Coroutine& c) {
  auto s = c.lock();
  if (!s || s->owner != this) return;
  world().RemoveRoutine(s.get());
}

void Behaviour::StopAllCoroutines() {
  // Iterating a copy stays valid if RemoveRoutine shrinks routines_.
  auto copy = routines_;
  for (auto& s : copy) world().RemoveRoutine(s.get());
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  // Rate 0 marks a call that does not repeat.
  InvokeRepeating(name, delay, 0, std::move(fn));
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
  if (!gameObject()) return;
  World::Invocation inv{this, name, world().time().time + double(delay), rate, std::move(fn)};
  world().AddInvocation(std::move(inv));
}

void Behaviour::CancelInvoke(const std::string& name) {
  if (gameObject()) world().CancelInvocations(this, &name);
}
void Behaviour::CancelInvoke() {
  if (gameObject()) world().CancelInvocations(this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& name) const {
  return gameObject() && world().HasInvocation(this, &name);
}
bool Behaviour::IsInvoking() const { return gameObject() && world().HasInvocation(this, nullptr); }

}  // namespace eng
