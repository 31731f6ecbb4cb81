/*
 * Gives an object the main camera's orientation in every LateUpdate.
 */
#include "game/input/ObjectLookAtCameraControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

void ObjectLookAtCameraControllerTolvik::Start() {
  if (eng::Camera* c = eng::Camera::main(world())) camera = c->transform();
}

void ObjectLookAtCameraControllerTolvik::LateUpdate() {
  if (!camera) return;
  // Using the camera's axes, not the direction to it, keeps off-centre objects parallel too.
  transform()->SetRotation(eng::Quaternion::LookRotation(camera->forward(), camera->up()));
}
