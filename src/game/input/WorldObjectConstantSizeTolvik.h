#pragma once
// Keeps a world-space label or marker the same size on screen: scaled with its distance
// from the main camera and the camera's field of view, and turned to face away from the
// camera so that its front is seen.
#include "engine/core/Behaviour.h"

namespace eng {
class Camera;
}

class WorldObjectConstantSizeTolvik : public eng::Behaviour {
 public:
  float FixedSize = 0.005f;
  eng::Camera* camera = nullptr;  // the main camera, taken when the component first runs

  // The scale for an object `distance` away under a vertical field of view of `fovDegrees`.
  static float ScaleAt(float distance, float fixedSize, float fovDegrees) { return distance * fixedSize * fovDegrees; }

  // Fields: "FixedSize".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Start() override;
  void LateUpdate() override;
};
