/*
 * Keeps a navmesh-driven character on the map and turns its agent's speed into start and stop
 * reports. Setup enables the agent, snaps it to the mesh and sets isSetup, which opens the
 * per-frame Update; OnDisable closes it again. Update first brings back a character that has left
 * the map, then compares the speed with the last reported state. Setup, Teleport and ReturnToMap
 * all place the character through PlaceOnMesh, so snapping, height offset and logging are the same
 * for them.
 */
#include "game/characters/BaseCharacterMoveControllerTolvik.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"

namespace {
// Snapping a character by less than this is not worth a log line (the mesh lies a few
// centimetres above the floor it was built from).
constexpr float kQuietSnap = 0.5f;
}  // namespace

void BaseCharacterMoveControllerTolvik::Awake() {
  // An agent that is already assigned wins over the one on this object.
  if (!navAgent) navAgent = GetComponent<eng::NavMeshAgent>();
}

void BaseCharacterMoveControllerTolvik::Update() {
  if (!isSetup) return;
  if (IsOffMap()) ReturnToMap();
  CheckUpdateState();
}

void BaseCharacterMoveControllerTolvik::CheckUpdateState() {
  // The comparison is strict, so a speed of exactly 0.05 counts as standing; so does having no
  // agent.
  ReportMoving(navAgent && navAgent->velocity().magnitude() > MovingSpeed);
}

void BaseCharacterMoveControllerTolvik::ReportMoving(bool moving) {
  if (moving == isMoving) return;
  // The callback runs before isMoving is updated, so a subscriber should use its argument:
  // IsMoving() still gives the old state here.
  if (ChangeState) ChangeState(moving);
  isMoving = moving;
}

void BaseCharacterMoveControllerTolvik::Setup() {
  isMoving = false;
  if (navAgent) {
    // Must come before PlaceOnMesh, which warps only an active, enabled agent and otherwise just
    // moves the transform.
    navAgent->set_enabled(true);
    PlaceOnMesh(transform()->position(), "set up");
    navAgent->set_velocity(eng::Vector3::zero());
  }
  isSetup = true;
}

void BaseCharacterMoveControllerTolvik::UpdateSpeed(float speed) {
  if (navAgent) {
    navAgent->speed = speed;
    return;
  }
  StartCoroutine(SetSpeedWhenReady(speed));
}

eng::Routine BaseCharacterMoveControllerTolvik::SetSpeedWhenReady(float speed) {
  // The speed is kept in the coroutine until an agent is assigned, so UpdateSpeed may be called
  // before there is one.
  co_await eng::WaitUntil([this] { return navAgent != nullptr; });
  navAgent->speed = speed;
}

void BaseCharacterMoveControllerTolvik::TurnOnOffMover(bool isOn) {
  if (navAgent) navAgent->set_enabled(isOn);
}

void BaseCharacterMoveControllerTolvik::Teleport(eng::Vector3 pos) { PlaceOnMesh(pos, "teleported"); }

// Enabling the component again is not enough to resume; Setup has to run first.
void BaseCharacterMoveControllerTolvik::OnDisable() { isSetup = false; }

eng::Navigation* BaseCharacterMoveControllerTolvik::navigation() const { return world().GetService<eng::Navigation>(); }

bool BaseCharacterMoveControllerTolvik::NearestMeshPoint(eng::Vector3 pos, eng::Vector3* out) const {
  eng::Navigation* nav = navigation();
  eng::NavMeshHit hit;
  // The area mask has the walkable bit alone, so other areas are not considered. On failure *out
  // is left untouched.
  if (!nav || !nav->SamplePosition(pos, &hit, SnapRadius, 1u << eng::nav::kAreaWalkable)) return false;
  *out = hit.position;
  return true;
}

// Returns false only when a mesh exists but has no walkable point in reach, and the character then
// stays where it was. Without a mesh the position is taken as given and counts as success.
bool BaseCharacterMoveControllerTolvik::PlaceOnMesh(eng::Vector3 pos, const char* why) {
  eng::Vector3 at;
  eng::Navigation* nav = navigation();
  if (!nav || !nav->hasMesh()) {
    transform()->SetPosition(pos);  // nothing to keep it on
    return true;
  }
  if (!NearestMeshPoint(pos, &at)) {
    world().log().Warning(gameObject()->name() + ": " + why + " at " + Describe(pos) +
                          ", off the navmesh with no walkable point within " + std::to_string(int(SnapRadius)) +
                          "; it stays at " + Describe(transform()->position()));
    return false;
  }
  if ((at - pos).magnitude() > kQuietSnap)
    world().log().Warning(gameObject()->name() + ": " + why + " at " + Describe(pos) +
                          ", off the navmesh; placed on the nearest walkable point " + Describe(at));
  const float base = navAgent ? navAgent->baseOffset : 0.0f;
  // The object sits baseOffset above the mesh: a point at height 0.1 with an offset of 1 puts it
  // at 1.1.
  eng::Vector3 placed = at + eng::Vector3{0, base, 0};
  // An agent that is off (or waiting for its obstacle to leave) joins where the object is.
  if (!(navAgent && navAgent->isActiveAndEnabled() && navAgent->Warp(placed))) transform()->SetPosition(placed);
  return true;
}

bool BaseCharacterMoveControllerTolvik::IsOffMap() const {
  eng::Navigation* nav = navigation();
  if (!nav) return false;
  auto mesh = nav->mesh();
  if (!mesh) return false;
  const eng::Bounds b = mesh->bounds();
  const eng::Vector3 lo = b.min(), hi = b.max(), p = transform()->position();
  const float m = OffMapMargin;
  // There is no upper height limit, so a character high above the map is not off it. With lo.x =
  // -20 and a margin of 3, x = -22.5 still counts as on the map and x = -23.5 as off.
  return p.y < lo.y - m || p.x < lo.x - m || p.x > hi.x + m || p.z < lo.z - m || p.z > hi.z + m;
}

void BaseCharacterMoveControllerTolvik::ReturnToMap() {
  eng::Navigation* nav = navigation();
  auto mesh = nav ? nav->mesh() : nullptr;
  if (!mesh) return;
  const eng::Bounds b = mesh->bounds();
  const eng::Vector3 lo = b.min(), hi = b.max(), p = transform()->position();
  // The nearest point of the map's box, then the walkable point nearest to that.
  eng::Vector3 q{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
  eng::NavMeshHit hit;
  // The search has to span the whole map, not just SnapRadius: extents of (20, 2, 15) give a reach
  // of 41. If even that finds nothing, the character is left alone and Update tries again next
  // frame.
  float reach = std::max({b.extents.x, b.extents.y, b.extents.z}) * 2 + 1;
  if (!nav->SamplePosition(q, &hit, reach, 1u << eng::nav::kAreaWalkable)) return;
  world().log().Warning(gameObject()->name() + ": left the map at " + Describe(p) + "; put back at " +
                        Describe(hit.position));
  // The point is already on the mesh, so this normally snaps by almost nothing and adds no second
  // warning.
  PlaceOnMesh(hit.position, "put back");
}

std::string BaseCharacterMoveControllerTolvik::Describe(eng::Vector3 p) const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

void BaseCharacterMoveControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("navAgent")) navAgent = ctx.ResolveComponent<eng::NavMeshAgent>(f["navAgent"]);
}
