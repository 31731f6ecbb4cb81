/*
 * Resizes and turns its object after the frame's updates, using a camera looked up once at start;
 * without one it does nothing.
 */
#include "game/input/WorldObjectConstantSizeTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

void WorldObjectConstantSizeTolvik::Start() { camera = eng::Camera::main(world()); }

void WorldObjectConstantSizeTolvik::LateUpdate() {
  if (!camera) return;
  const eng::Vector3 cam = camera->transform()->position();
  const eng::Vector3 me = transform()->position();
  // At the default 0.005, a distance of 10 under a 60 degree view gives a scale of 3.
  const float s = ScaleAt(eng::Vector3::Distance(cam, me), FixedSize, camera->fieldOfView);
  transform()->SetLocalScale({s, s, s});
  const eng::Vector3 away = me - cam;
  // With both at the same point there is no direction to look along, so the last rotation stays.
  if (away.sqrMagnitude() > 1e-10f) transform()->SetRotation(eng::Quaternion::LookRotation(away));
}

void WorldObjectConstantSizeTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  FixedSize = f.GetFloat("FixedSize", FixedSize);
  if (!(FixedSize > 0)) f["FixedSize"].Fail("a positive size factor");
}
