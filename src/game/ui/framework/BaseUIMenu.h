#pragma once
// The base of every screen. A screen is created once from its template by the
// CanvasManager, shown and hidden from then on, and never destroyed, so Init must reset
// everything it shows.
#include <string>

#include "game/ui/framework/BaseUIComp.h"
#include "game/ui/framework/UILayer.h"
#include "game/ui/framework/UIParams.h"

namespace API::UI {

class BaseUIMenu : public BaseUIComp {
 public:
  // The layer the screen lives in, authored on its template ("UILayer": "Popup" or 1).
  API::UI::UILayer UILayer = API::UI::UILayer::Menu;
  // The name it was first opened under; set by the CanvasManager after the first Init.
  std::string UIID;

  // Called on every opening with the opener's parameters.
  virtual void Init(const UIParams& initParams);
  // Hides the screen; it stays cached and keeps its state.
  virtual void Close();
  // There is no back-key handling; kept as the hook a screen would override.
  virtual void OnBackClick();

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};

}  // namespace API::UI
