#pragma once
// A pop-in: every time the object is enabled its target starts at scale 0 and grows to 1
// over runTime after delayTime (out-back), on unscaled time when timeScaleIndependent.
// Disabling it stops the growth, so an object disabled during the delay stays at 0 until
// it is enabled again.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace eng {
class RectTransform;
}

class DelayShowEffectControllerTolvik : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> target;  // "target"; default: this object's rectangle
  float delayTime = 0;
  float runTime = 0.3f;
  bool timeScaleIndependent = false;
  eng::Tween scaleUpTween;

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;
};
