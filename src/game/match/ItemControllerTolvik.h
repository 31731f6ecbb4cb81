#pragma once
// The heart pickup: a power-up that drops into the map every 20 s of the hunt. A hider that
// takes it brings fog and the seekers' power-up effect (the taker tells the match
// controller). It vanishes by itself `recycleTime` seconds after it is handed out unless
// taken first; once taken it disappears at once and goes back to the pool half a second
// later.
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "game/match/AutoRecycleObjectControllerTolvik.h"

namespace eng {
class Collider;
class ParticleSystem;
class Renderer;
class Transform;
}  // namespace eng

class ItemControllerTolvik : public AutoRecycleObjectControllerTolvik {
 public:
  // Entry 0 plays at every set-up (the heart's glow).
  std::vector<eng::ParticleSystem*> effect;
  eng::Renderer* itemRenderer = nullptr;
  eng::Collider* itemCollider = nullptr;
  // The visible heart, a child that tips over as it lands.
  eng::Transform* cube = nullptr;
  eng::GameObject* tutorial = nullptr;
  // The running fall (both parts in one sequence).
  eng::Sequence dropDown;

  static constexpr float kFallTime = 0.5f;
  static constexpr float kTipStart = 0.4f;
  static constexpr float kTipTime = 0.15f;
  // How long a taken pickup stays (hidden) before it goes back to the pool.
  static constexpr float kTakenTime = 0.5f;

  // Called once the pickup has been placed above a pickup point: shows it, starts the
  // fall, plays its glow and the drop sound; the marker shows only to a hider player at
  // the tutorial's heart step.
  void Setup();
  // The fall: local height to 0 over 0.5 s (quintic ease-in) and, from 0.4 s, the heart
  // tipping to (-90, 0, 0) over 0.15 s (quintic ease-in).
  void DropDown();
  void OnTriggerEnter(eng::Collider* other) override;
  // Something touched the pickup: a hider that may take it does. True when taken.
  bool TryTake(eng::GameObject* toucher);
  void TurnOffObject() override;

  // Fields: "recycleTime", "effect" (object paths), "itemRenderer", "itemCollider", "cube",
  // "tutorial" (object paths).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  // The heart's authored turn (read at the first fall), restored at every fall.
  eng::Quaternion cubeRest_;
  bool cubeRestKnown_ = false;
  bool taken_ = false;
};
