#pragma once
// Turns an object to face the same way as the main camera, so that it lies parallel to
// the screen (name labels, speech bubbles).
#include "engine/core/Behaviour.h"

class ObjectLookAtCameraControllerTolvik : public eng::Behaviour {
 public:
  eng::Transform* camera = nullptr;  // the main camera's node, taken when the component first runs

 protected:
  void Start() override;
  void LateUpdate() override;
};
