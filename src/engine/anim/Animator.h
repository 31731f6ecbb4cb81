#pragma once
// Plays an animator controller on the rig below its object. Every frame (the animation
// phase, after tweens) each layer checks its transitions, advances its state clocks,
// blends its states and the layers are composed: the base layer writes every bone its
// states animate (a bone a clip leaves alone rests at its pose from when the animator
// first bound it), higher layers pull the bones their current state animates toward
// their own pose by the layer weight. Then the events the clocks crossed are delivered
// to the AnimationEventHandler behaviours on this object and to onEvent.
//
// Triggers stay set until a transition uses them or ResetTrigger; a trigger whose only
// effect would be an any-state transition into the state already playing is used up
// without effect (so it does not fire later by surprise). Any-state transitions may
// interrupt a cross-fade; transitions from a state wait until the fade has finished.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

class AnimationClip;
class AnimatorController;
class AnimationSystem;
class Transform;
enum class AnimProperty;

class Animator : public Behaviour {
 public:
  Animator();
  ~Animator() override;

  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;

  void set_controller(std::shared_ptr<AnimatorController> c);
  const std::shared_ptr<AnimatorController>& controller() const { return controller_; }

  // False when the controller has no such trigger.
  bool SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetTrigger(const std::string& name) const;

  // Jumps straight to a state (no cross-fade). layer -1: the first layer that has it.
  // False when no layer has such a state.
  bool Play(const std::string& state, int layer = -1, float normalizedTime = 0.0f);

  int layerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(const std::string& name) const;
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  struct StateInfo {
    std::string name;
    float normalizedTime = 0;  // keeps growing past 1 (loops, or a finished clip)
    float length = 0;
    bool loop = false;
  };
  StateInfo GetCurrentStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // Name of the state a layer is in (the target once a cross-fade is done).
  std::string currentState(int layer = 0) const;

  float speed = 1.0f;
  bool unscaledTime = false;  // run on real time (menus that animate while paused)
  std::function<void(const std::string&)> onEvent;

  // One step: the animation system calls it every frame.
  void Advance(float dt);
  // Re-resolves bone paths (after the rig's hierarchy changed).
  void Rebind();

 private:
  struct Binding {
    Ref<Transform> bone;
    AnimProperty property;
    Vector3 restVector;
    Quaternion restRotation;
    Vector3 vec;      // composed this frame
    Quaternion rot;
    bool baseLayer = false;
  };
  struct LayerRun {
    int state = -1;
    double time = 0, prevTime = 0;
    int next = -1;
    double nextTime = 0, nextPrevTime = 0;
    float fade = 0, fadeDuration = 0;
    float weight = 1;
  };
  struct PendingEvent {
    std::string name;
  };

  const std::vector<int>& BindingsOf(const AnimationClip* clip);
  void EnsureBound();
  void CheckTransitions(int layerIndex);
  void StartTransition(int layerIndex, int to, float duration);
  void Sample(const AnimationClip* clip, double stateTime, std::vector<uint8_t>& present, std::vector<Vector3>& out);
  void Compose();
  void CollectEvents(const AnimationClip* clip, double from, double to, std::vector<PendingEvent>& out) const;
  AnimationSystem* system();

  std::shared_ptr<AnimatorController> controller_;
  std::vector<LayerRun> layers_;
  std::vector<uint8_t> triggers_;
  std::vector<Binding> bindings_;
  std::unordered_map<const AnimationClip*, std::vector<int>> clipBindings_;
  bool bound_ = false;
  // Scratch for sampling, kept to avoid allocation every frame.
  std::vector<uint8_t> presentA_, presentB_;
  std::vector<Vector3> valueA_, valueB_;
  TransformBatch pose_;  // the bones' writes of one Compose
  AnimationSystem* system_ = nullptr;
};

}  // namespace eng
