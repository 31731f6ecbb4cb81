#pragma once
// The minimal Loading screen: a backdrop that closes itself once what it covers is ready
// (type 0: the profile has loaded; type 1: the match controller reports IsLoadDone).
// LATER(screens): replaced by the full loading panel.
#include "game/ui/framework/BaseUIMenu.h"

class MinimalLoadingPanel : public API::UI::BaseUIMenu {
 public:
  int loadingType = 0;

  void Init(const API::UI::UIParams& initParams) override;
  void Update() override;
};
