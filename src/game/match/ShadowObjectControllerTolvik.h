#pragma once
// A short-lived still copy of a model (the speed trail's after-image).
#include <memory>

#include "game/match/AutoRecycleObjectControllerTolvik.h"

namespace eng {
class Mesh;
class MeshRenderer;
class Renderer;
class Texture;
}  // namespace eng

class ShadowObjectControllerTolvik : public AutoRecycleObjectControllerTolvik {
 public:
  eng::MeshRenderer* mesh = nullptr;  // the mesh holder to fill
  eng::Renderer* render = nullptr;

  // Shows `mesh` with `texture` as both its base and its emission map (on this shadow's
  // own material copy).
  void Setup(std::shared_ptr<eng::Mesh> newMesh, std::shared_ptr<eng::Texture> texture);

  void Awake() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
