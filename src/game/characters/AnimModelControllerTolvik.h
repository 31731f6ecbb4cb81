#pragma once
// An animated character model: a skin's materials, the skin's optional parts and one hammer
// out of the rack, an animation state machine driven by triggers named after the states,
// and the animation's events passed on to the character wearing the model.
//
// Setup parameters: [0] materials (the skin's Materials), [1] std::vector<int> (the skin's
// TurnOnSkinObjects: indices into skinObject), [2] int (hammer model index).
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventHandler.h"
#include "game/characters/AnimGenericState.h"
#include "game/characters/BaseModelControllerTolvik.h"

namespace eng {
class Animator;
class GameObject;
}  // namespace eng

class AnimModelControllerTolvik : public BaseModelControllerTolvik, public eng::AnimationEventHandler {
 public:
  eng::Animator* animator = nullptr;
  // The wearing character's OnAnimationEvent (one subscriber, set by assignment).
  std::function<void(const std::string&)> OnEvent;
  std::vector<eng::GameObject*> skinObject;    // optional parts by index; entries may be null
  std::vector<eng::GameObject*> hammerObject;  // hammer variants by the hammer's model index
  std::vector<eng::Renderer*> skinExtraObject; // renderers shown for the current skin

  void Setup(const ModelParams& param) override;
  void ExtraSetting(const ModelParams& param) override;
  void TurnOnOff(bool isOn) override;
  void CreateShadow() override;
  virtual void SetAnimation(int state);
  void SetAnimation(AnimGenericState s) { SetAnimation(static_cast<int>(s)); }
  void OnAnimationEvent(const std::string& eventName) override;
  // Shop preview: shows hammer `hammerSkinId` alone.
  void UpdateHammerDemo(int hammerSkinId);

  // Uses `a` as the model's state machine and takes its events.
  void BindAnimator(eng::Animator* a);

  void Awake() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void FireTrigger(AnimGenericState s);
  void PlayNow(AnimGenericState s);
};
