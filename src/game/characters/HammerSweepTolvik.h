#pragma once
// The ray fan of a hammer swing, and the ray query it runs on.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

struct HammerSweepTolvik {
  static constexpr int RayCount = 19;
  static constexpr float StepDegrees = 15.0f;

  // Every object a ray meets within `length` on the layers of `mask` (all hits, not only
  // the first).
  using RaycastAll = std::function<void(const eng::Vector3& origin, const eng::Vector3& direction, float length,
                                        uint32_t mask, std::vector<eng::GameObject*>& hits)>;
  // The query used by the sweep; tests and hosts without physics replace it.
  static RaycastAll& Query();

  // The 19 directions in cast order: forward, then +15°·i and -15°·i about +Y, i = 1…9.
  static std::vector<eng::Vector3> Directions(const eng::Vector3& forward);
};
