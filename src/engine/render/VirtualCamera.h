#pragma once
// A virtual-camera rig. Virtual cameras describe a shot (follow a target at an offset with
// damping, look at a target, field of view); the CameraBrain on the real camera takes the
// live one (the highest priority enabled one; the most recently enabled wins ties) and
// blends over blendTime when the live one changes.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Camera;

enum class FollowOffsetSpace { World, Target };

class VirtualCamera : public Behaviour {
 public:
  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  Vector3 followOffset{0, 5, -8};
  FollowOffsetSpace offsetSpace = FollowOffsetSpace::World;
  float followDamping = 0.3f;  // seconds to close most of the gap; 0: rigid
  float lookDamping = 0.1f;
  float fieldOfView = 60.0f;

  // Moves this camera's own transform toward its shot (done by the brain each frame).
  void UpdateShot(float dt, bool snap);
  // Snap to the shot on the next update (after a teleport).
  void OnTargetWarped() { snapNext_ = true; }

  uint64_t activationSerial() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 private:
  uint64_t serial_ = 0;
  bool snapNext_ = true;
};

class CameraBrain : public Behaviour {
 public:
  float blendTime = 0.6f;  // seconds; 0 cuts
  bool ignoreTimeScale = false;

  VirtualCamera* liveCamera() const { return live_.get(); }
  bool isBlending() const { return blendT_ < 1.0f; }
  // Runs in Phase::Camera: picks the live camera and poses the real one.
  void Tick(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 private:
  Ref<VirtualCamera> live_;
  Vector3 fromPos_;
  Quaternion fromRot_;
  float fromFov_ = 60;
  float blendT_ = 1.0f;
};

}  // namespace eng
