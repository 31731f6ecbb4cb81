#pragma once
// A gate that opens once the hider's items are collected; a hider that touches it leaves
// the map through it. (Placing, the marker and passing through; the fall animation comes
// with the pickups.)
#include "engine/core/Math.h"
#include "game/match/PoolableObjectControllerTolvik.h"

class GateControllerTolvik : public PoolableObjectControllerTolvik {
 public:
  eng::GameObject* tutorial = nullptr;

  void Setup(eng::Vector3 pos, bool turnOnTutorial);
  void OnTriggerEnter(eng::Collider* other) override;
  // Something touched the gate: a hider goes through. True when it did.
  bool TryPass(eng::GameObject* toucher);

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
