#pragma once
// The base of every popup that slides in and out. It carries the open and close sequence
// all such popups share:
//   - opening (at the end of Init): isAnimRuning is set and the effect slides the panel in;
//     it clears again when the panel is in place;
//   - every button handler returns at once while isAnimRuning is set, so a tap during a
//     slide does nothing and a double tap cannot close twice or run a follow-up twice;
//   - closing: the button sound plays, isAnimRuning is set and the panel slides out; at the
//     end the popup hides itself (Close) together with the button's follow-up.
#include <functional>

#include "game/ui/framework/BaseUIMenu.h"

namespace API::UI {

class PopupEffectControllerTolvik;

class BasePopupMenu : public BaseUIMenu {
 public:
  // The panel's slide; found below the popup when the template does not name it.
  PopupEffectControllerTolvik* effect = nullptr;
  bool isAnimRuning = false;

  void Awake() override;
  // Fields: "UILayer", "effect" (path of the object with the effect).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  // Step 1 of the sequence; call it after the popup's own set-up in Init.
  void OpenPopupSequence();
  // Step 3: the button sound, then the slide out; when it ends, isAnimRuning clears and
  // `beforeClose`, Close() and `afterClose` run in that order.
  void ClosePopupSequence(std::function<void()> afterClose = nullptr, std::function<void()> beforeClose = nullptr);
};

}  // namespace API::UI
