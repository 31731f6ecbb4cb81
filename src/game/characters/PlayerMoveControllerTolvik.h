#pragma once
// The player's movement: a velocity each frame from the player character. Walking, the
// agent moves by velocity × frame time and keeps the player on the navmesh; standing, the
// agent is off and the obstacle on, so bots plan their paths past the player; jumping,
// both are off and the capsule controller carries the player with gravity until the
// player character reports the first collision (EndJump).
//
// Starting to walk from standing takes one frame: the obstacle goes off at once and the
// agent comes back in the next frame. Standing still again before then cancels it.
#include "engine/core/Object.h"
#include "game/characters/BaseCharacterMoveControllerTolvik.h"

namespace eng {
class CharacterController;
class NavMeshObstacle;
class Transform;
}  // namespace eng

class PlayerMoveControllerTolvik : public BaseCharacterMoveControllerTolvik {
 public:
  // A squared speed below this is standing still.
  static constexpr float StillSqr = 9.9999994e-11f;

  float jumpForce = 12.0f;     // upward speed when a jump starts
  float gravityScale = 30.0f;  // downward acceleration in the air
  eng::CharacterController* charController = nullptr;
  eng::NavMeshObstacle* navObstacle = nullptr;
  bool isJumping = false;
  eng::Vector3 curMoveVect;
  float gravity = 0;
  eng::Transform* curTrans = nullptr;

  // `velocity` in units per second; ignored during a jump.
  void Move(eng::Vector3 velocity) override;
  void CheckUpdateState() override;
  void Update() override;
  void Setup() override;
  void Jump();
  // The first collision after a jump started: back on the agent, walking or standing.
  void EndJump();

  // Fields: "jumpForce", "gravityScale", "charController", "navObstacle" (object paths;
  // default: the ones on this object), and the base's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Awake() override;
  void Start() override;
  void ReturnToMap() override;

 private:
  void Stand();
  void CancelPending();
  eng::Routine WalkNextFrame();
  eng::Routine SettleAfterLanding();
  eng::Coroutine walkingStart, landing;
  eng::Vector3 pendingVelocity;
};
