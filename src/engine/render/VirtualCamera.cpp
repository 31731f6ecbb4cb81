/*
 * Poses a real camera from a set of virtual ones. CameraBrain::Tick picks the winner from the
 * Graphics service's list, updates every enabled virtual camera, then copies the winner's pose and
 * field of view, blended if a change is under way. Cameras join and leave that list in OnEnable
 * and OnDisable. The order within Tick matters: shots are updated before the live one is read, so
 * the real camera does not trail by a frame.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace eng {

namespace {
// Fraction of the remaining gap to close this frame so that about 95% closes in `seconds`.
float DampFactor(float dt, float seconds) {
  // Tiny or negative times count as rigid, which also avoids dividing by zero.
  if (seconds <= 1e-4f) return 1.0f;
  // The exponential makes the result independent of frame rate: two steps of dt/2 close as much as
  // one of dt. With seconds 0.3, a dt of 0.1 closes 1 - e^-1, about 63%, and a dt of 0.3 about
  // 95%.
  return 1.0f - std::exp(-3.0f * dt / seconds);
}
float SmoothStep(float t) {
  t = Mathf::Clamp01(t);
  return t * t * (3 - 2 * t);
}
}  // namespace

void VirtualCamera::UpdateShot(float dt, bool snap) {
  // The pending snap is used up by this update, whether or not a target is set.
  snap = snap || snapNext_;
  snapNext_ = false;
  Transform* t = transform();
  Vector3 pos = t->position();
  if (Transform* f = follow.get()) {
    Vector3 desired = offsetSpace == FollowOffsetSpace::World ? f->position() + followOffset
                                                              : f->position() + f->rotation() * followOffset;
    pos = snap ? desired : Vector3::LerpUnclamped(pos, desired, DampFactor(dt, followDamping));
  }
  Quaternion rot = t->rotation();
  if (Transform* l = lookAt.get()) {
    // Aims from the position just worked out, not last frame's, so the view fits the new place.
    // With the target almost on top of the camera there is no usable direction, and the old
    // rotation stays.
    Vector3 d = l->position() - pos;
    if (d.sqrMagnitude() > 1e-8f) {
      Quaternion desired = Quaternion::LookRotation(d);
      rot = snap ? desired : Quaternion::Slerp(rot, desired, DampFactor(dt, lookDamping));
    }
  }
  t->SetPositionAndRotation(pos, rot);
}

void VirtualCamera::OnEnable() {
  snapNext_ = true;
  if (auto g = world().GetService<Graphics>()) {
    // A fresh serial on each enable lets Tick settle equal priorities in favour of the latest.
    serial_ = g->NextActivationSerial();
    g->Add(this);
  }
}
void VirtualCamera::OnDisable() {
  if (auto g = world().GetService<Graphics>()) g->Remove(this);
}

void VirtualCamera::Deserialize(const JsonNode& f, LoadContext& ctx) {
  priority = f.GetInt("priority", priority);
  if (f.Has("follow")) follow = ctx.ResolveObject(f["follow"])->transform();
  if (f.Has("lookAt")) lookAt = ctx.ResolveObject(f["lookAt"])->transform();
  followOffset = f.GetVector3("followOffset", followOffset);
  // An absent or empty offsetSpace keeps the current setting; any other unknown word is reported
  // through Fail.
  std::string space = f.GetString("offsetSpace", "");
  if (space == "World") offsetSpace = FollowOffsetSpace::World;
  else if (space == "Target") offsetSpace = FollowOffsetSpace::Target;
  else if (!space.empty()) f["offsetSpace"].Fail("World or Target");
  followDamping = f.GetFloat("followDamping", followDamping);
  lookDamping = f.GetFloat("lookDamping", lookDamping);
  fieldOfView = f.GetFloat("fieldOfView", fieldOfView);
}

void CameraBrain::Tick(float dt) {
  if (!isActiveAndEnabled()) return;
  if (ignoreTimeScale) dt = world().time().unscaledDeltaTime;
  Graphics* g = world().GetService<Graphics>();
  if (!g) return;
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : g->virtualCameras()) {
    if (!v->isActiveAndEnabled()) continue;
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->activationSerial() > best->activationSerial()))
      best = v;
  }
  // Cameras that are not live keep following too, so a blend or cut to one finds it already near
  // its shot.
  for (VirtualCamera* v : std::vector<VirtualCamera*>(g->virtualCameras()))
    if (v->isActiveAndEnabled()) v->UpdateShot(dt, false);
  if (!best) {
    // Forgetting the live camera makes the next one count as the first, so it cuts in without a
    // blend.
    live_.reset();
    return;
  }
  Transform* me = transform();
  Camera* cam = GetComponent<Camera>();
  if (live_.get() != best) {
    bool first = !live_;
    live_ = best;
    if (first || blendTime <= 0) {
      blendT_ = 1.0f;
    } else {
      // Start from where the camera is now, so a change during a blend stays smooth.
      fromPos_ = me->position();
      fromRot_ = me->rotation();
      fromFov_ = cam ? cam->fieldOfView : best->fieldOfView;
      blendT_ = 0.0f;
    }
  }
  // The shot is read again every frame, so a blend heads for where the live camera is now, even if
  // it moves.
  Transform* lt = best->transform();
  Vector3 pos = lt->position();
  Quaternion rot = lt->rotation();
  float fov = best->fieldOfView;
  if (blendT_ < 1.0f) {
    // With blendTime 0.6 and dt 0.06, blendT_ goes from 0 to 0.1 and s becomes 0.028, a gentle
    // start.
    blendT_ = std::min(1.0f, blendT_ + dt / blendTime);
    float s = SmoothStep(blendT_);
    pos = Vector3::Lerp(fromPos_, pos, s);
    rot = Quaternion::Slerp(fromRot_, rot, s);
    fov = Mathf::Lerp(fromFov_, fov, s);
  }
  me->SetPositionAndRotation(pos, rot);
  if (cam) cam->fieldOfView = fov;
}

void CameraBrain::OnEnable() {
  if (auto g = world().GetService<Graphics>()) g->Add(this);
}
void CameraBrain::OnDisable() {
  if (auto g = world().GetService<Graphics>()) g->Remove(this);
}
void CameraBrain::Deserialize(const JsonNode& f, LoadContext&) {
  blendTime = f.GetFloat("blendTime", blendTime);
  ignoreTimeScale = f.GetBool("ignoreTimeScale", ignoreTimeScale);
}

}  // namespace eng
