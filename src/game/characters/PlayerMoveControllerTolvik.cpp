/*
 * Moves the player by velocity, switching between three components: the agent for walking, the
 * obstacle for standing still and the character controller for jumping. On the ground Move chooses
 * between the first two; Jump and EndJump bracket the flight, during which Update applies the
 * vertical speed. Changes that need a frame in between run as coroutines, and Setup, Jump and
 * ReturnToMap cancel them first so a late one cannot undo the new state.
 */
#include "game/characters/PlayerMoveControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/CharacterController.h"

void PlayerMoveControllerTolvik::Awake() {
  BaseCharacterMoveControllerTolvik::Awake();
  if (!charController) charController = GetComponent<eng::CharacterController>();
  if (!navObstacle) navObstacle = GetComponent<eng::NavMeshObstacle>();
}

void PlayerMoveControllerTolvik::Start() { curTrans = transform(); }

void PlayerMoveControllerTolvik::Setup() {
  CancelPending();
  BaseCharacterMoveControllerTolvik::Setup();
  isJumping = false;
  if (charController) charController->set_enabled(false);
  if (navObstacle) navObstacle->set_enabled(false);
  if (navAgent) navAgent->set_enabled(true);
}

void PlayerMoveControllerTolvik::Move(eng::Vector3 velocity) {
  // A velocity given in flight is ignored, so curMoveVect keeps the take-off direction that Update
  // goes on using.
  if (isJumping) return;
  curMoveVect = velocity;
  if (velocity.sqrMagnitude() < StillSqr) {
    Stand();
    return;
  }
  const float dt = world().time().deltaTime;
  if (navAgent && navAgent->enabled()) {
    navAgent->Move(velocity * dt);
    return;
  }
  // From standing: the obstacle leaves now, the agent comes back next frame.
  pendingVelocity = velocity;
  // pendingVelocity was just refreshed, so a start already waiting will use the latest velocity.
  if (walkingStart.IsRunning()) return;
  if (navObstacle) navObstacle->set_enabled(false);
  walkingStart = StartCoroutine(WalkNextFrame());
}

void PlayerMoveControllerTolvik::Stand() {
  // A pending start would otherwise switch the agent on beside the obstacle a frame later.
  if (walkingStart.IsRunning()) StopCoroutine(walkingStart);
  if (navAgent) navAgent->set_enabled(false);
  if (navObstacle) navObstacle->set_enabled(true);
}

eng::Routine PlayerMoveControllerTolvik::WalkNextFrame() {
  co_await eng::WaitForFrame();
  if (!navAgent) co_return;
  navAgent->set_enabled(true);
  navAgent->Move(pendingVelocity * world().time().deltaTime);
}

void PlayerMoveControllerTolvik::CheckUpdateState() {
  if (isJumping) return;
  ReportMoving(curMoveVect.sqrMagnitude() >= StillSqr);
}

void PlayerMoveControllerTolvik::Update() {
  BaseCharacterMoveControllerTolvik::Update();
  if (!isJumping) return;
  const float dt = world().time().deltaTime;
  // gravity holds the current vertical speed, not an acceleration: with jumpForce 5 and
  // gravityScale 10 it falls to 0 after half a second, the top of the jump.
  gravity -= gravityScale * dt;
  if (charController) charController->Move(eng::Vector3{curMoveVect.x, gravity, curMoveVect.z} * dt);
}

void PlayerMoveControllerTolvik::Jump() {
  CancelPending();
  if (charController) charController->set_enabled(true);
  isJumping = true;
  gravity = jumpForce;
  if (navAgent) navAgent->set_enabled(false);
  if (navObstacle) navObstacle->set_enabled(false);
}

void PlayerMoveControllerTolvik::EndJump() {
  if (charController) charController->set_enabled(false);
  if (navAgent) navAgent->set_enabled(true);
  PlaceOnMesh(transform()->position(), "landed");
  // When moving, the agent carries on at once; when standing, isJumping stays set for one more
  // frame, so Move cannot interfere with the settling.
  if (isMoving) {
    isJumping = false;
    return;
  }
  landing = StartCoroutine(SettleAfterLanding());
}

eng::Routine PlayerMoveControllerTolvik::SettleAfterLanding() {
  co_await eng::WaitForFrame();
  // Tested again, as isMoving may have changed during the wait.
  if (!isMoving) {
    if (navAgent) navAgent->set_enabled(false);
    if (navObstacle) navObstacle->set_enabled(true);
  }
  isJumping = false;
}

void PlayerMoveControllerTolvik::CancelPending() {
  if (walkingStart.IsRunning()) StopCoroutine(walkingStart);
  if (landing.IsRunning()) StopCoroutine(landing);
}

void PlayerMoveControllerTolvik::ReturnToMap() {
  CancelPending();
  if (isJumping) {
    if (charController) charController->set_enabled(false);
    isJumping = false;
  }
  if (navObstacle) navObstacle->set_enabled(false);
  if (navAgent) navAgent->set_enabled(true);
  BaseCharacterMoveControllerTolvik::ReturnToMap();
  // The agent was switched on for the return; a player with no velocity goes back to being an
  // obstacle.
  if (curMoveVect.sqrMagnitude() < StillSqr) Stand();
}

void PlayerMoveControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseCharacterMoveControllerTolvik::Deserialize(f, ctx);
  jumpForce = f.GetFloat("jumpForce", jumpForce);
  gravityScale = f.GetFloat("gravityScale", gravityScale);
  // The negated form also refuses NaN.
  if (!(jumpForce > 0)) f["jumpForce"].Fail("a positive upward speed");
  if (!(gravityScale > 0)) f["gravityScale"].Fail("a positive acceleration");
  if (f.Has("charController")) charController = ctx.ResolveComponent<eng::CharacterController>(f["charController"]);
  if (f.Has("navObstacle")) navObstacle = ctx.ResolveComponent<eng::NavMeshObstacle>(f["navObstacle"]);
}
