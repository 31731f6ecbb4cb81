/*
 * Holds one shared ray query that callers can replace, and builds the fan of directions around a
 * forward vector.
 */
#include "game/characters/HammerSweepTolvik.h"

HammerSweepTolvik::RaycastAll& HammerSweepTolvik::Query() {
  // The default leaves hits untouched, so the query can be called without testing it first.
  static RaycastAll query = [](const eng::Vector3&, const eng::Vector3&, float, uint32_t,
                               std::vector<eng::GameObject*>&) {};
  return query;
}

std::vector<eng::Vector3> HammerSweepTolvik::Directions(const eng::Vector3& forward) {
  std::vector<eng::Vector3> dirs;
  dirs.reserve(RayCount);
  dirs.push_back(forward);
  for (int i = 1; i <= (RayCount - 1) / 2; ++i) {
    dirs.push_back(eng::Quaternion::AngleAxis(StepDegrees * static_cast<float>(i), eng::Vector3::up()) * forward);
    dirs.push_back(eng::Quaternion::AngleAxis(-StepDegrees * static_cast<float>(i), eng::Vector3::up()) * forward);
  }
  return dirs;
}
