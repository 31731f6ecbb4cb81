#pragma once
// A still model: a room object's look, or the object a hider is disguised as.
// Setup parameters: [0] the mesh (std::shared_ptr<eng::Mesh> or its catalogue reference),
// [1] the materials.
#include "game/characters/BaseModelControllerTolvik.h"

namespace eng {
class MeshRenderer;
}

class StaticModelControllerTolvik : public BaseModelControllerTolvik {
 public:
  eng::MeshRenderer* meshFilter = nullptr;

  void Setup(const ModelParams& param) override;
  // Not supported on a still model: throws std::logic_error.
  void ExtraSetting(const ModelParams& param) override;
  void CreateShadow() override;

  void Awake() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
