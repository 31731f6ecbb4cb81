#include "game/characters/HammerSweep.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

HammerSweep::RaycastAll& HammerSweep::Query() {
  static RaycastAll query;
  return query;
}

void HammerSweep::Cast(eng::World& world, const eng::Vector3& origin, const eng::Vector3& direction,
                             float length, uint32_t mask, std::vector<eng::GameObject*>& hits) {
  if (Query()) {
    Query()(origin, direction, length, mask, hits);
    return;
  }
  auto* physics = world.GetService<eng::Physics>();
  if (!physics) return;
  for (const eng::RaycastHit& h : physics->RaycastAll(origin, direction, length, mask))
    if (h.collider) hits.push_back(h.gameObject());
}

std::vector<eng::Vector3> HammerSweep::Directions(const eng::Vector3& forward) {
  std::vector<eng::Vector3> dirs;
  dirs.reserve(RayCount);
  dirs.push_back(forward);
  for (int i = 1; i <= (RayCount - 1) / 2; ++i) {
    dirs.push_back(eng::Quaternion::AngleAxis(StepDegrees * static_cast<float>(i), eng::Vector3::up()) * forward);
    dirs.push_back(eng::Quaternion::AngleAxis(-StepDegrees * static_cast<float>(i), eng::Vector3::up()) * forward);
  }
  return dirs;
}
