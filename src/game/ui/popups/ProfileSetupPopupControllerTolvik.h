#pragma once
// The profile popup ("ProfileSetupPopup", no parameters): asks a new player for a name on
// the first launch (Home opens it once in the profile's life). Both its buttons save the
// name in the field and close it.
#include "engine/core/Object.h"
#include "game/ui/popups/NamePopupBaseTolvik.h"

class ProfileSetupPopupControllerTolvik : public NamePopupBaseTolvik {
 public:
  eng::Ref<eng::Button> closeButton;

  void Init(const API::UI::UIParams& initParams) override;
  void Start() override;
  void OnCloseButtonClick();
  void OnChangeNameButtonClick();

  // Fields: "closeButton" (object path), plus the name field's and the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  const char* NameEventUi() const override { return "profile"; }

 private:
  void SaveAndClose();
};
