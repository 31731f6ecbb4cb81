/*
 * Finds what a hammer swing meets by casting a fan of rays. Directions turns a forward vector into
 * the fan, and CastFan runs it, through the replacement held by Query when one is set and through
 * the world's physics service otherwise. Cast does the same for a single ray.
 */
#include "game/characters/HammerSweep.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

HammerSweep::RaycastAll& HammerSweep::Query() {
  static RaycastAll query;
  return query;
}

// Appends to hits without clearing it, whereas CastFan starts by emptying its list.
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

void HammerSweep::CastFan(eng::World& world, const eng::Vector3& origin,
                          const std::array<eng::Vector3, RayCount>& directions, float length, uint32_t mask,
                          std::vector<eng::GameObject*>& hits) {
  hits.clear();
  if (Query()) {
    // Each ray's answer on its own, as the query is asked ray by ray.
    std::vector<eng::GameObject*> ray;
    for (const eng::Vector3& dir : directions) {
      ray.clear();
      Query()(origin, dir, length, mask, ray);
      hits.insert(hits.end(), ray.begin(), ray.end());
    }
    return;
  }
  auto* physics = world.GetService<eng::Physics>();
  if (!physics) return;
  // Kept per thread between calls so its storage is reused.
  static thread_local std::vector<eng::Collider*> colliders;
  physics->RayFanAll(origin, directions.data(), directions.size(), colliders, length, mask);
  for (eng::Collider* c : colliders) hits.push_back(c->gameObject());
}

std::array<eng::Vector3, HammerSweep::RayCount> HammerSweep::Directions(const eng::Vector3& forward) {
  // The turns are the same every time: made once.
  static const std::array<eng::Quaternion, RayCount> turns = [] {
    std::array<eng::Quaternion, RayCount> q{};
    q[0] = eng::Quaternion::identity();
    // Pairs fill the slots after the first: i = 1 puts +15° in q[1] and -15° in q[2], i = 9 puts
    // +135° in q[17] and -135° in q[18]. RayCount has to be odd for the pairs to fill the array.
    for (int i = 1; i <= (RayCount - 1) / 2; ++i) {
      q[size_t(2 * i - 1)] = eng::Quaternion::AngleAxis(StepDegrees * static_cast<float>(i), eng::Vector3::up());
      q[size_t(2 * i)] = eng::Quaternion::AngleAxis(-StepDegrees * static_cast<float>(i), eng::Vector3::up());
    }
    return q;
  }();
  std::array<eng::Vector3, RayCount> dirs;
  dirs[0] = forward;
  for (size_t i = 1; i < RayCount; ++i) dirs[i] = turns[i] * forward;
  return dirs;
}
