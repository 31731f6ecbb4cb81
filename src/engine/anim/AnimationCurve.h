#pragma once
// Keyframed curves. AnimationCurve is a float curve with Hermite tangents (authored easing
// curves, such as a wheel's spin-down); KeyedVector3 is a clip's channel: a Vector3 over
// time, linear, smooth (Catmull-Rom) or stepped.
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class JsonNode;

class AnimationCurve {
 public:
  struct Key {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;
  };
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Key> keys);
  // A straight line from (t0, v0) to (t1, v1); EaseInOut has flat ends.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // [[t, v], …] (tangents follow the neighbours) or [{"t":…, "v":…, "in":…, "out":…}, …].
  static AnimationCurve FromJson(const JsonNode& node);

  // Clamped to the first and last key outside their range.
  float Evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

enum class Interpolation { Linear, Smooth, Step };

class KeyedVector3 {
 public:
  std::vector<float> times;
  std::vector<Vector3> values;
  Interpolation interpolation = Interpolation::Linear;
  Vector3 Evaluate(float t) const;
};

}  // namespace eng
