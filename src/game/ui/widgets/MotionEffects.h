#pragma once
// Looping motion for template pieces. Each starts when its object is enabled and stops when
// it is disabled (the endless spin excepted), and every setting is a template value:
//   MoveEffectControllerTolvik       slides its anchored position startPos <-> endPos
//   WorldMoveEffectControllerTolvik  bobs its local position startPos <-> endPos and, when
//                                    showTime is not 0, switches its object off after showTime
//   RotateEffectControllerTolvik     sways about z between startAngle and endAngle, unscaled
//   SpinEffectControllerTolvik       turns by targetRotate every `time` seconds, for ever
// All of them move linearly; the loops go back and forth except the spin, which restarts.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class MoveEffectControllerTolvik : public eng::Behaviour {
 public:
  eng::Vector2 startPos{0, 0};
  eng::Vector2 endPos{0, 0};
  float moveTime = 1;
  bool timeScaleIndependent = false;
  eng::Tween effect;

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;
};

class WorldMoveEffectControllerTolvik : public eng::Behaviour {
 public:
  eng::Vector3 startPos{0, 0, 0};
  eng::Vector3 endPos{0, 0, 0};
  float moveTime = 1;
  float showTime = 0;  // seconds of game time before the object switches itself off; 0: never
  bool timeScaleIndependent = false;
  eng::Tween moveTween;

  // Starts the showTime countdown again (a hider revealed a second time stays marked). With
  // showTime 0 there is no countdown to restart.
  void ResetTurnOffTime();
  void TurnOff();

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;
};

class RotateEffectControllerTolvik : public eng::Behaviour {
 public:
  float startAngle = 0;  // degrees about z
  float endAngle = 0;
  float moveTime = 1;
  eng::Tween effect;

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;
};

class SpinEffectControllerTolvik : public eng::Behaviour {
 public:
  eng::Vector3 targetRotate{0, 0, 360};  // degrees about the world axes per turn
  float time = 5;

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;

 private:
  eng::Tween spin_;
};
