#pragma once
// A state machine per layer: states play clips; transitions fire on a trigger (from any
// state or from one state) or when a state's clip reaches an exit time, and cross-fade
// over their duration. Layer 0 is the base; higher layers override the bones their
// current state animates, by the layer's weight. The file format is in docs/ANIMATION.md.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AnimationClip;
class JsonNode;
class Resources;

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // null: an empty state that animates nothing
  float speed = 1.0f;
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state
  int to = 0;
  std::string trigger;   // empty: no trigger needed
  float exitTime = -1;   // normalised time of the source state; < 0: none
  float duration = 0.1f; // cross-fade, seconds
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1.0f;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // any-state ones are tried first
  int FindState(const std::string& stateName) const;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorLayer> layers;
  std::vector<std::string> triggers;

  int FindLayer(const std::string& layerName) const;
  int FindTrigger(const std::string& trigger) const;

  // Clips are resource paths (loaded through `resources`) or inline clip objects.
  // Throws ContentError on bad input.
  static std::shared_ptr<AnimatorController> FromJson(const JsonNode& root, Resources& resources,
                                                      const std::string& name);
};

}  // namespace eng
