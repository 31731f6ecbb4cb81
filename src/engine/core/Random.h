#pragma once
// One seedable generator for the whole game (xoshiro256**), with results that are the same
// on every platform: integer ranges exclude the upper bound, real ranges include both ends.
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t NextU64();
  // [min, max) ; returns min when max <= min.
  int Range(int minInclusive, int maxExclusive);
  // [min, max] ; either order.
  float Range(float minInclusive, float maxInclusive);
  float value();  // [0, 1]
  Vector3 insideUnitSphere();
  Vector2 insideUnitCircle();
  Vector3 onUnitSphere();

 private:
  uint64_t s_[4];
};

}  // namespace eng
