/*
 * Steers a bot over the navmesh. Move hands a destination to the agent and remembers it, so
 * ReturnToMap can ask for it again; MoveToRandomPosition picks a point and goes through the same
 * Move. Update watches for the agent reaching an off-mesh link and starts Parabola, which moves
 * the transform by hand and then gives control back to the agent. TurnOnOffMover swaps the agent
 * for the obstacle and back.
 */
#include "game/characters/BotMoveControllerTolvik.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Navigation.h"

void BotMoveControllerTolvik::Awake() {
  BaseCharacterMoveControllerTolvik::Awake();
  if (!navMeshObstacle) navMeshObstacle = GetComponent<eng::NavMeshObstacle>();
}

void BotMoveControllerTolvik::Setup() {
  // The agent must wait at a link, since Parabola does the crossing; left to itself it would move
  // the bot across at the same time.
  if (navAgent) navAgent->autoTraverseOffMeshLink = false;
  // A bot taken back from the pool in mid-air starts on the ground.
  if (jumpRoutine.IsRunning()) StopCoroutine(jumpRoutine);
  isJumping = false;
  hasTarget = false;
  BaseCharacterMoveControllerTolvik::Setup();
  if (navMeshObstacle) navMeshObstacle->set_enabled(false);
}

void BotMoveControllerTolvik::Move(eng::Vector3 target) {
  // Stored before the agent check, so a destination given while the agent is off is still there
  // for ReturnToMap.
  targetMove = target;
  hasTarget = true;
  if (!navAgent || !navAgent->isActiveAndEnabled()) return;
  if (navAgent->SetDestination(target)) {
    if (navAgent->pathStatus() == eng::nav::PathStatus::Complete) {
      // A reachable destination forgets the last refusal, so the same bad spot is logged again if
      // it is asked for later.
      hasRefused = false;
      return;
    }
    RefuseOnce(target, "cannot be reached; it goes as near as the navmesh allows");
    return;
  }
  eng::Vector3 at;
  if (NearestMeshPoint(target, &at) && navAgent->SetDestination(at)) {
    RefuseOnce(target, "is off the navmesh; it heads for the nearest walkable point " + Describe(at));
    return;
  }
  RefuseOnce(target, "is off the navmesh with nothing walkable near; it stays");
}

void BotMoveControllerTolvik::RefuseOnce(eng::Vector3 target, const std::string& what) {
  // Under 0.01 squared is within 0.1 units of the latest refused target, so the same order
  // repeated every frame logs once.
  if (hasRefused && (refusedTarget - target).sqrMagnitude() < 0.01f) return;
  hasRefused = true;
  refusedTarget = target;
  world().log().Warning(gameObject()->name() + ": destination " + Describe(target) + " " + what);
}

void BotMoveControllerTolvik::MoveToRandomPosition() {
  if (!navAgent || !navAgent->isActiveAndEnabled()) return;
  eng::Navigation* nav = navigation();
  if (!nav) return;
  eng::Vector3 p = transform()->position() + world().random().insideUnitSphere() * walkRadius;
  eng::NavMeshHit hit;
  if (!nav->SamplePosition(p, &hit, walkRadius, 1u << eng::nav::kAreaWalkable)) return;
  // Only a point the bot can walk to: a closed-off corner would stall it at a wall.
  eng::NavMeshPath path;
  if (!navAgent->CalculatePath(hit.position, path) || path.status != eng::nav::PathStatus::Complete) return;
  Move(hit.position);
}

void BotMoveControllerTolvik::TurnOnOffMover(bool isOn) {
  if (isOn) {
    // Each branch switches one component off before the other on, so the swap itself does not have
    // both enabled.
    if (navMeshObstacle) navMeshObstacle->set_enabled(false);
    if (navAgent) navAgent->set_enabled(true);
  } else {
    if (navAgent) navAgent->set_enabled(false);
    if (navMeshObstacle) navMeshObstacle->set_enabled(true);
  }
}

void BotMoveControllerTolvik::Update() {
  BaseCharacterMoveControllerTolvik::Update();
  // isJumping stays set until the crossing ends, so one link starts one coroutine, not one per
  // frame.
  if (!isJumping && navAgent && navAgent->isOnOffMeshLink()) {
    isJumping = true;
    jumpRoutine = StartCoroutine(Parabola(JumpHeight, JumpDuration));
  }
}

eng::Routine BotMoveControllerTolvik::Parabola(float height, float duration) {
  const eng::OffMeshLinkData link = navAgent->currentOffMeshLinkData();
  const eng::Vector3 start = transform()->position();
  // The link's end lies on the mesh; baseOffset lifts it to the height at which the agent holds
  // the transform.
  const eng::Vector3 end = link.endPos + eng::Vector3{0, navAgent->baseOffset, 0};
  float t = 0;
  while (t < 1) {
    // Zero at both ends and highest halfway: with height 5, t = 0.25 gives 3.75 and t = 0.5 gives
    // 5.
    float rise = 4 * height * (t - t * t);
    transform()->SetPosition(start + (end - start) * std::clamp(t, 0.0f, 1.0f) + eng::Vector3{0, rise, 0});
    t += world().time().deltaTime / duration;
    co_await eng::WaitForFrame();
  }
  isJumping = false;
  if (navAgent) navAgent->CompleteOffMeshLink();
}

void BotMoveControllerTolvik::ReturnToMap() {
  BaseCharacterMoveControllerTolvik::ReturnToMap();
  // Warping drops the path; the bot carries on to where it was going.
  if (hasTarget) Move(targetMove);
}

void BotMoveControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseCharacterMoveControllerTolvik::Deserialize(f, ctx);
  walkRadius = f.GetFloat("walkRadius", walkRadius);
  if (!(walkRadius > 0)) f["walkRadius"].Fail("a positive radius");
  if (f.Has("navMeshObstacle")) navMeshObstacle = ctx.ResolveComponent<eng::NavMeshObstacle>(f["navMeshObstacle"]);
}
