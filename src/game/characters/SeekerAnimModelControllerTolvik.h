#pragma once
// The seeker's animated model: the hammer swing plays on animation layer 1, which fades out
// after the swing's end event.
//
// ExtraSetting: [0, 1] start a swing, [0, 0] switch the swing layer off;
// [1, AnimGenericState] force that state's trigger.
#include "engine/tween/Tween.h"
#include "game/characters/AnimModelControllerTolvik.h"

class SeekerAnimModelControllerTolvik : public AnimModelControllerTolvik {
 public:
  static constexpr int SwingLayer = 1;
  static constexpr float SwingFadeTime = 0.5f;

  AnimGenericState curState = AnimGenericState::Idle;
  eng::Tween smoothTween;

  void Setup(const ModelParams& param) override;
  void ExtraSetting(const ModelParams& param) override;
  using AnimModelControllerTolvik::SetAnimation;
  void SetAnimation(int state) override;
  void OnAnimationEvent(const std::string& eventName) override;

 private:
  void SetSwingWeight(float w);
};
