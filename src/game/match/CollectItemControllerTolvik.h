#pragma once
// A collectible item of the hider's mission. All items of a match share one mesh and
// material (the match's collectible kind). A hider that may collect it takes it: the match
// controller hears of it, a burst from the pool marks the spot, the item goes back to the
// pool and a pickup sound plays where it stood.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/match/PoolableObjectControllerTolvik.h"

namespace eng {
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
}  // namespace eng

class CollectItemControllerTolvik : public PoolableObjectControllerTolvik {
 public:
  eng::MeshRenderer* meshRenderer = nullptr;
  // Entries 0 and 1 play at every set-up (the item's glow and sparkle).
  std::vector<eng::ParticleSystem*> effect;
  eng::GameObject* tutorial = nullptr;

  // Places the item at `pos` wearing the match's kind and plays its effects; the marker
  // shows only when `turnOnTutorial`, the player is a hider and the tutorial is at step 5
  // or earlier.
  void Setup(eng::Vector3 pos, std::shared_ptr<eng::Mesh> itemMesh, std::shared_ptr<eng::Material> itemMat, bool turnOnTutorial);
  void OnTriggerEnter(eng::Collider* other) override;
  // Something touched the item: a hider that may collect takes it. True when taken.
  bool TryCollect(eng::GameObject* toucher);

  // Fields: "meshRenderer", "tutorial" (object paths), "effect" (object paths).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
