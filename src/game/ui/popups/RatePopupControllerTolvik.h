#pragma once
// The rate popup (template "RatePopup", no parameters): asks the player to rate the game.
// Rate hands over to the store's review flow (StaticClass::RateApp, which also remembers
// that the player was asked) and closes; close just closes.
#include "engine/core/Object.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
}

class RatePopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  eng::Ref<eng::Button> rateButton, closeButton;

  void Init(const API::UI::UIParams& initParams) override;
  void Start() override;
  void OnRateButtonClick();
  void OnCloseButtonClick();

  // Fields: "rateButton", "closeButton" (object paths), plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
