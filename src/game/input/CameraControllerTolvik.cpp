/*
 * Turns a camera pivot by drag input and keeps the camera rig in front of walls. Drag vectors
 * arrive through the static UserInputTolvik::UpdateRotate and only change targetAngle;
 * RotateCamera, run from Update, eases the pivot toward it. KeepOutOfWalls, run from LateUpdate,
 * then recomputes the rig's followOffset from rigOffset, so one frame's shortening never builds on
 * that of another.
 */
#include "game/input/CameraControllerTolvik.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/VirtualCamera.h"
#include "game/input/UserInputTolvik.h"

void CameraControllerTolvik::Start() {
  // This slot is static and the lambda captures this, which is why OnDestroy has to empty it.
  UserInputTolvik::UpdateRotate = [this](eng::Vector2 v) { SetTargetRotate(v); };
  if (!wallMask) wallMask = world().layers().GetMask({"MapCollider"});
  // Taken before KeepOutOfWalls first overwrites followOffset; read any later, a shortened offset
  // could pass for the authored one.
  if (virtualCam) rigOffset = virtualCam->followOffset;
  ResetAngle();
}

void CameraControllerTolvik::OnDestroy() { UserInputTolvik::UpdateRotate = nullptr; }

void CameraControllerTolvik::ResetAngle() {
  targetAngle = {};
  // The pivot snaps to the start heading here instead of easing, as its target is cleared in the
  // same step.
  if (camFollowTarget) camFollowTarget->SetRotation(eng::Quaternion::identity());
}

void CameraControllerTolvik::SetTargetRotate(eng::Vector2 v) {
  // At rotateSpeed 0.2 an upward drag of 10 units takes the pitch target from 0 to -2 degrees.
  targetAngle.x = std::clamp(targetAngle.x - v.y * rotateSpeed, minXAngle, maxXAngle);
  targetAngle.y = targetAngle.y + v.x * rotateSpeed;
}

void CameraControllerTolvik::Update() { RotateCamera(); }

void CameraControllerTolvik::LateUpdate() { KeepOutOfWalls(); }

void CameraControllerTolvik::RotateCamera() {
  if (!camFollowTarget) return;
  const eng::Quaternion q = eng::Quaternion::Euler(targetAngle);
  const eng::Quaternion cur = camFollowTarget->localRotation();
  // q and -q are the same rotation, hence the absolute value; the cap at 1 keeps rounding from
  // giving acos an argument outside its range.
  const float d = std::min(std::fabs(eng::Quaternion::Dot(q, cur)), 1.0f);
  // The dot product is the cosine of half the angle: 0.966 is about 15 degrees, so the rotations
  // lie 30 degrees apart.
  const float a = d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * eng::Mathf::Rad2Deg;
  if (a < thresold) return;
  // At rotateSpeed 0.2 and time scale 1, a gap of 10 degrees shrinks to about 8, then 6.4.
  camFollowTarget->SetLocalRotation(eng::Quaternion::Lerp(cur, q, rotateSpeed * world().time().timeScale));
}

void CameraControllerTolvik::KeepOutOfWalls() {
  if (!virtualCam || !camFollowTarget) return;
  const float full = rigOffset.magnitude();
  auto* physics = world().GetService<eng::Physics>();
  // A rig offset of almost no length has no direction to cast along and would cause a division by
  // zero below.
  if (!physics || full <= 1e-4f) {
    virtualCam->followOffset = rigOffset;
    return;
  }
  const eng::Vector3 origin = camFollowTarget->position();
  const bool local = virtualCam->offsetSpace == eng::FollowOffsetSpace::Target;
  const eng::Quaternion toWorld = local ? camFollowTarget->rotation() : eng::Quaternion::identity();
  // How far along `offset` (a rig offset) the camera may go before a wall, wallMargin kept:
  // the spot must see the pivot and the body bodyDrop below it.
  auto clearance = [&](const eng::Vector3& offset) {
    const float len = offset.magnitude();
    const eng::Vector3 spot = origin + toWorld * offset;
    float keep = len;
    eng::RaycastHit hit;
    // The ray runs wallMargin past the spot, so a wall just behind the camera counts too: with
    // length 10, margin 0.4 and a hit at 10.2, keep is 9.8.
    if (physics->Raycast(origin, (spot - origin) / len, &hit, len + wallMargin, wallMask,
                         eng::QueryTriggerInteraction::Ignore))
      keep = std::min(hit.distance - wallMargin, len);
    const eng::Vector3 body = origin - eng::Vector3::up() * bodyDrop;
    const eng::Vector3 toSpot = spot - body;
    // This ray starts at the body and has another length, so its hit is taken as a fraction of the
    // way: 4.5 of 9 on an offset of 10 gives 5, less the margin.
    if (bodyDrop > 0 && toSpot.magnitude() > 1e-4f &&
        physics->Raycast(body, toSpot.normalized(), &hit, toSpot.magnitude(), wallMask,
                         eng::QueryTriggerInteraction::Ignore))
      keep = std::min(keep, len * (hit.distance / toSpot.magnitude()) - wallMargin);
    return keep;
  };
  float keep = clearance(rigOffset);
  eng::Vector3 offset = rigOffset;
  if (keep < full) {
    // A wall behind: first look down from higher up, at the same distance, when that spot
    // is clear; else come closer, in front of the wall and never through it.
    bool lifted = false;
    // Up to nearly overhead (a tall wall right behind the player).
    for (float lift : {0.5f, 1.0f, 2.0f, 4.0f, 10.0f}) {
      // Raising the offset and rescaling it tilts the view without changing the distance: (0, 4,
      // -9) with lift 0.5 becomes about (0, 6.9, -7.0).
      eng::Vector3 up = (rigOffset + eng::Vector3::up() * (full * lift)).normalized() * full;
      if (clearance(up) >= full - 1e-3f) {
        offset = up;
        lifted = true;
        break;
      }
    }
    if (!lifted) {
      // Close to a wall, up to half the margin is given back: with the defaults, a keep of 0.3
      // becomes 0.5 and 0.9 becomes 1.
      if (keep < minDistance) keep = std::min(minDistance, std::max(keep, 0.0f) + wallMargin * 0.5f);
      offset = rigOffset * (std::max(keep, 0.0f) / full);
    }
  }
  virtualCam->followOffset = offset;
}

void CameraControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  rotateSpeed = f.GetFloat("rotateSpeed", rotateSpeed);
  // Written as a negated range so that NaN fails as well; the same form is used for the checks
  // below.
  if (!(rotateSpeed > 0 && rotateSpeed <= 1)) f["rotateSpeed"].Fail("a drag sensitivity and easing factor in (0, 1]");
  minXAngle = f.GetFloat("minXAngle", minXAngle);
  maxXAngle = f.GetFloat("maxXAngle", maxXAngle);
  // std::clamp in SetTargetRotate requires the lower bound not to exceed the upper one.
  if (!(minXAngle <= maxXAngle)) f["maxXAngle"].Fail("a highest pitch not below minXAngle");
  thresold = f.GetFloat("thresold", thresold);
  if (!(thresold >= 0)) f["thresold"].Fail("an angle of 0 degrees or more");
  if (f.Has("camFollowTarget")) camFollowTarget = ctx.ResolveObject(f["camFollowTarget"])->transform();
  if (f.Has("virtualCam")) virtualCam = ctx.ResolveComponent<eng::VirtualCamera>(f["virtualCam"]);
  if (f.Has("wallLayers")) {
    eng::JsonNode names = f["wallLayers"];
    for (size_t i = 0; i < names.size(); ++i) {
      int layer = world().layers().NameToLayer(names[i].AsString());
      if (layer < 0) names[i].Fail("a layer name of Physics/layers");
      // Layer 3 adds the bit 8. A mask that is not zero also keeps Start from applying its
      // default.
      wallMask |= 1u << layer;
    }
  }
  wallMargin = f.GetFloat("wallMargin", wallMargin);
  minDistance = f.GetFloat("minDistance", minDistance);
  bodyDrop = f.GetFloat("bodyDrop", bodyDrop);
  if (!(bodyDrop >= 0)) f["bodyDrop"].Fail("a height of 0 or more");
  if (!(wallMargin >= 0)) f["wallMargin"].Fail("a margin of 0 or more");
  if (!(minDistance >= 0)) f["minDistance"].Fail("a distance of 0 or more");
}
