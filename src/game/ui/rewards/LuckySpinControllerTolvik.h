#pragma once
// The prize wheel's turn. Spin(order, n, done) turns `roulette` by five full turns plus
// whatever brings slot `order` under the pointer, along `animationCurves` (0 to 1 over the
// turn's progress 0 to 1), and calls `done` when the wheel is at rest. Progress moves by
// `speed` x the engine's fixed step every frame, so a spin lasts 17.5 / (speed x fixed
// step) frames whatever the frame time, and it runs while the game is paused.
//
// The wheel always rests at Z = -(1800 + (n - order) x 45) degrees (-1800 for order 0),
// that is 45 x order modulo 360 with eight slots: slot k's widget is placed so that it is
// under the pointer when the wheel's Z angle is 45 x k, which is 45 x k degrees clockwise
// from the top at rest angle 0.
#include <functional>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Routine.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class AudioSource;
class RectTransform;
}  // namespace eng

class LuckySpinControllerTolvik : public API::UI::BaseUIComp {
 public:
  static constexpr float kSpinTime = 17.5f;
  static constexpr int kSpinSfx = 13;

  eng::RectTransform* roulette = nullptr;
  float speed = 2.5f;
  eng::AnimationCurve animationCurves = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  std::function<void()> onComplete;
  eng::AudioSource* spinSFX = nullptr;

  void Spin(int order, int totalItemNum, std::function<void()> onComplete);
  // Whether a turn is under way.
  bool IsSpinning() const { return spinning_; }
  // The total turn in degrees for a slot: 1800, plus (n - order) x 45 for order > 0.
  static float TotalTurn(int order, int totalItemNum);

  // Fields: "roulette" (object path; default this object), "speed", "animationCurves"
  // (a curve: [[t, v], ...] or keys with tangents).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Awake() override;

 private:
  eng::Routine SpinTheWheel(float time, float maxAngle);
  void StopSpinSound();
  eng::Coroutine turn_;
  bool spinning_ = false;
};
