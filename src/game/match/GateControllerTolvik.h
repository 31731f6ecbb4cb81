#pragma once
// A gate that opens once the hider's items are collected: it drops into place from 4 units
// up, and a hider that touches it leaves the map through it.
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/match/PoolableObjectControllerTolvik.h"

namespace eng {
class ParticleSystem;
}

class GateControllerTolvik : public PoolableObjectControllerTolvik {
 public:
  // Every effect plays when the gate lands.
  std::vector<eng::ParticleSystem*> effect;
  eng::GameObject* tutorial = nullptr;
  // The running fall (killed when the gate goes back to the pool).
  eng::Tween dropDown;

  static constexpr float kDropHeight = 4;
  static constexpr float kDropTime = 0.5f;

  // Drops into place at `pos`; the marker as for items (`turnOnTutorial`, a hider player,
  // the tutorial at step 5 or earlier).
  void Setup(eng::Vector3 pos, bool turnOnTutorial);
  // Starts 4 units above `pos` and falls to its height over 0.5 s (quintic ease-in).
  void DropDown(eng::Vector3 pos);
  void OnTriggerEnter(eng::Collider* other) override;
  // Something touched the gate: a hider goes through. True when it did.
  bool TryPass(eng::GameObject* toucher);
  void TurnOffObject() override;

  // Fields: "tutorial" (object path), "effect" (object paths).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
