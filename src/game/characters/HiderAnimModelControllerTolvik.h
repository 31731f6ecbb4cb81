#pragma once
// The hider's animated model: it can turn see-through while its character is protected,
// and after the death event it waits, fades out and hands the body back (bots only).
//
// ExtraSetting: [0, std::function<void()>] the callback run after the death fade;
// [1, AnimGenericState] force that state's trigger; [2, 1 | 0] see-through or normal look.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/characters/AnimModelControllerTolvik.h"

class HiderAnimModelControllerTolvik : public AnimModelControllerTolvik {
 public:
  std::shared_ptr<eng::Material> transparentMat;
  AnimGenericState curState = AnimGenericState::Idle;
  std::function<void()> onComplete;
  std::shared_ptr<eng::Material> originMat;
  std::vector<std::shared_ptr<eng::Material>> originExtraMat;

  static constexpr float DieFadeDelay = 3.0f;
  static constexpr float DieFadeTime = 0.5f;

  void Setup(const ModelParams& param) override;
  void ExtraSetting(const ModelParams& param) override;
  using AnimModelControllerTolvik::SetAnimation;
  void SetAnimation(int state) override;
  void OnAnimationEvent(const std::string& eventName) override;
  void TurnOffObject() override;

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  void SetSeeThrough(bool on);
  void StartDieFade();
  void RestoreMaterials();
  // Drops a running fade and puts the recorded materials back if the look was changed, so
  // the model's next user starts from the skin's own materials.
  void DropChangedLook();
  eng::Tween fadeTween;
  bool lookChanged = false;  // see-through or fading: renderers wear this model's copies
};
