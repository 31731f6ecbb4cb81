#pragma once
// A collectible item of the hider's mission. All items of a match share one mesh and
// material (the match's collectible kind). A hider that may collect it takes it.
//
// This is the part the match controller relies on (placing, showing the kind, the
// tutorial marker, taking).
// LATER(pickups): the burst effect and the pickup sound.
#include <memory>

#include "engine/core/Math.h"
#include "game/match/PoolableObjectControllerTolvik.h"

namespace eng {
class Material;
class Mesh;
class MeshRenderer;
}  // namespace eng

class CollectItemControllerTolvik : public PoolableObjectControllerTolvik {
 public:
  eng::MeshRenderer* meshRenderer = nullptr;
  eng::GameObject* tutorial = nullptr;

  // Places the item at `pos` wearing the match's kind; the marker shows only when
  // `turnOnTutorial`, the player is a hider and the tutorial is at step 5 or earlier.
  void Setup(eng::Vector3 pos, std::shared_ptr<eng::Mesh> itemMesh, std::shared_ptr<eng::Material> itemMat, bool turnOnTutorial);
  void OnTriggerEnter(eng::Collider* other) override;
  // A hider touched the item: true when it was taken.
  bool TryCollect(eng::GameObject* toucher);

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
