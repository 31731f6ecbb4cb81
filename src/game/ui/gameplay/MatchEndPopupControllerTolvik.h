#pragma once
// A plain end-of-match popup for the win and lose screens until their full versions (with
// rewards, videos and the second chance) are in: it says how the match went and its Home
// button leaves the match the way those popups do — the match controller clears the
// world, Home opens with the menu music, the HUD closes, and a loss is recorded in the
// profile first (the win was recorded when the match was won). It pays no reward.
//
// Init: the win screen's and the lose screen's parameters; only the lose screen's map id
// (index 1) is read, when "recordsLoss" is set.
#include "engine/core/Object.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
}

class MatchEndPopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  eng::Ref<eng::Button> homeButton;
  bool recordsLoss = false;  // the lose screen's: the loss goes into the profile on leaving

  void Init(const API::UI::UIParams& initParams) override;
  void OnHomeButtonClick();

  // Fields: "UILayer", "effect", "homeButton" (object path), "recordsLoss".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;

 private:
  int mapId_ = -1;
};
