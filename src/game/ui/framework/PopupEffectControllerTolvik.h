#pragma once
// Slides a popup's panel in from above and back out. The slide runs on unscaled time, so
// popups opened while the game is paused (time scale 0) still move.
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class RectTransform;
}

namespace API::UI {

class PopupEffectControllerTolvik : public BaseUIComp {
 public:
  // The popup's panel, stretched over its parent (this object's rect when not authored).
  eng::RectTransform* target = nullptr;
  float time = 0.5f;        // seconds, either way (shorter at reduced motion)
  float startPos = 720.0f;  // vertical offset of the hidden position, UI units
  float endPos = 0.0f;      // vertical offset of the shown position
  eng::Ease openEase = eng::Ease::OutBack;
  eng::Ease closeEase = eng::Ease::InBack;

  // Slides the panel in; `onComplete` runs when it is in place.
  void OpenPopup(std::function<void()> onComplete);
  // Slides the panel out; `onComplete` runs when it is gone.
  void ClosePopup(std::function<void()> onComplete);

  // The slide under way, if any.
  const eng::Tween& slide() const { return slide_; }

  void Awake() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  float SlideTime();
  void SetOffset(float offset);
  eng::Tween slide_;
};

}  // namespace API::UI
