#pragma once
// The unlock popup ("UnlockPopup", Init [CurrencyTolvik currency, int price, int map id]):
// confirms buying a locked map. Maps are paid in gems whatever the currency says. Yes with
// enough gems pays, unlocks the map, has every Home map entry refresh its lock and closes;
// without enough it opens the not-enough popup (gem form) on top and stays, changing
// nothing. No and close just close.
#include "engine/core/Object.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class UnlockPopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  eng::Ref<eng::Text> priceText;
  eng::Ref<eng::Button> closeButton, yesButton, noButton;
  int unlockPrice = 0;
  int unlockStageId = 0;  // the map's catalogue row

  void Init(const API::UI::UIParams& initParams) override;
  void Start() override;
  void OnCloseButtonClick();
  void OnYesButtonClick();

  // Fields: "priceText", "closeButton", "yesButton", "noButton" (object paths), plus the
  // popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
