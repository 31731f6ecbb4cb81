#pragma once
// The follow camera. A pivot node on the player is what the camera rig follows and looks
// at; the right-screen drag (UpdateRotate) sets target angles, and the pivot eases toward
// them every frame. The player walks relative to the pivot's heading.
//
// Dragging up lowers the pitch target (the view pitches up) down to minXAngle, dragging
// down raises it up to maxXAngle; the yaw target is neither wrapped nor clamped. Each
// frame the pivot moves the fraction rotateSpeed × time scale of the way to its target
// (per frame, not per second: frozen while the time scale is 0), unless it is within
// `thresold` degrees.
//
// The rig keeps its authored offset from the pivot except where a wall (a collider on the
// wall layers) stands between that spot and the pivot or the body bodyDrop below it: then
// the camera first looks down from higher up at the same distance, when that spot sees
// both, and otherwise comes closer, wallMargin in front of the wall.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/match/IFollowCameraTolvik.h"

namespace eng {
class VirtualCamera;
}

class CameraControllerTolvik : public eng::Behaviour, public IFollowCameraTolvik {
 public:
  float rotateSpeed = 0.2f;
  eng::Transform* camFollowTarget = nullptr;
  float minXAngle = -20;
  float maxXAngle = 40;
  float thresold = 0.1f;
  eng::Vector3 targetAngle;

  // The rig pulled in front of walls, its offset as authored (taken from the rig when the
  // component first runs), and what counts as a wall.
  eng::VirtualCamera* virtualCam = nullptr;
  eng::Vector3 rigOffset{0, 4, -9};
  uint32_t wallMask = 0;  // default: the "MapCollider" layer
  float wallMargin = 0.4f;
  float minDistance = 1.0f;
  // The body below the pivot that must stay in sight too (0: the pivot only).
  float bodyDrop = 0.8f;

  void ResetAngle() override;
  void SetTargetRotate(eng::Vector2 rotateVector);
  void RotateCamera();
  // Shortens the rig's offset so that the camera stands in front of any wall between the
  // pivot and its authored spot.
  void KeepOutOfWalls();

  // Fields: "rotateSpeed", "camFollowTarget", "minXAngle", "maxXAngle", "thresold",
  // "virtualCam" (object paths), "wallLayers" (layer names), "wallMargin", "minDistance",
  // "bodyDrop".
  // The rig's authored followOffset is the offset kept away from walls.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
};
