#pragma once
// The no-reward popup ("NoRewardPopup", no parameters): a notice that there is nothing to
// collect. Ok and close close it.
#include "engine/core/Object.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
}

class NoRewardPopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  eng::Ref<eng::Button> closeButton, okButton;

  void Init(const API::UI::UIParams& initParams) override;
  void Start() override;
  void OnCloseButtonClick();

  // Fields: "closeButton", "okButton" (object paths), plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
