#pragma once
// Keeps a pickup or a marker in view: turns `target` (this object when unset) about the
// vertical axis and bobs it up and down around where it was authored. Game time, so it
// stops while the game is paused.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class ItemSpinTolvik : public eng::Behaviour {
 public:
  eng::Transform* target = nullptr;
  float degreesPerSecond = 90;
  float bobHeight = 0.15f;       // units above and below the rest height
  float bobPeriod = 1.6f;        // seconds for one bob

  void Start() override;
  void Update() override;
  // Fields: "target" (object path), "degreesPerSecond", "bobHeight", "bobPeriod".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::Vector3 rest_;
  float phase_ = 0;
};
