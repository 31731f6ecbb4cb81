#pragma once
// The ray fan of a hammer swing, and the ray query it runs on.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

struct HammerSweep {
  static constexpr int RayCount = 19;
  static constexpr float StepDegrees = 15.0f;

  // Every object a ray meets within `length` on the layers of `mask` (all hits, not only
  // the first).
  using RaycastAll = std::function<void(const eng::Vector3& origin, const eng::Vector3& direction, float length,
                                        uint32_t mask, std::vector<eng::GameObject*>& hits)>;
  // Replaces the world's physics ray casts (tests); empty: use the physics service.
  static RaycastAll& Query();
  // Runs the query: the replacement when set, else the world's physics (no hits without it).
  static void Cast(eng::World& world, const eng::Vector3& origin, const eng::Vector3& direction, float length,
                   uint32_t mask, std::vector<eng::GameObject*>& hits);

  // Every object at least one ray of the fan meets (each once, in no particular order): the
  // replacement query ray by ray when set, else the world's physics in one fan query.
  static void CastFan(eng::World& world, const eng::Vector3& origin, const std::array<eng::Vector3, RayCount>& directions,
                      float length, uint32_t mask, std::vector<eng::GameObject*>& hits);

  // The 19 directions in cast order: forward, then +15°·i and -15°·i about +Y, i = 1…9.
  static std::array<eng::Vector3, RayCount> Directions(const eng::Vector3& forward);
};
