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
  // The back key (Escape, a gamepad's B) on this screen when it is on top. The default
  // presses the screen's way out: its first active, interactable button whose object name
  // says so ("Close", "Back", "NoThanks", "Exit", "Cancel", in any case). A screen with
  // another idea of back overrides it. True when something was pressed.
  virtual bool OnBackClick();

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};

}  // namespace API::UI
