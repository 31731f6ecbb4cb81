#pragma once
// A component with an enabled flag and the lifecycle the world drives:
//   Awake        once, when its object is first active in the hierarchy
//   OnEnable     each time it becomes active and enabled
//   Start        once, in the frame after it was first enabled, before that frame's Update
//   Update / LateUpdate / FixedUpdate while active and enabled (after Start)
//   OnDisable    each time it stops being active and enabled
//   OnDestroy    when destroyed (if it was ever awoken)
// Routines and delayed calls belong to a behaviour: deactivating or destroying its object
// stops its routines; disabling the behaviour alone does not.
// An exception escaping any of these, a routine, a delayed call or an event handler the
// host dispatches to it switches the behaviour off (see World::Guard).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {

class Collider;                  // defined by the physics module
struct ControllerColliderHit;    // defined by the physics module

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void set_enabled(bool e);
  bool isActiveAndEnabled() const { return live_; }
  // True once an exception escaped its code, until something enables it again.
  bool faulted() const { return faulted_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

  // Starts a routine; it runs synchronously up to its first wait. Returns a handle for
  // StopCoroutine. Starting one on an inactive object does nothing.
  Coroutine StartCoroutine(Routine r);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  // Delayed calls by name, on scaled time.
  void Invoke(const std::string& name, float delay, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

 private:
  friend class World;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;         // OnEnable has run and OnDisable has not
  bool startQueued_ = false;
  bool faulted_ = false;
  size_t liveIndex_ = 0;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace eng
