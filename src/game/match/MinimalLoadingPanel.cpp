/*
 * Polls each frame for the thing it covers, chosen by the type given at opening, and closes itself
 * once that is ready.
 */
#include "game/match/MinimalLoadingPanel.h"

#include <any>

#include "game/data/DynamicDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"

void MinimalLoadingPanel::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  loadingType = 0;
  // The parameter must hold exactly an int; for another type the cast gives null and the type
  // stays 0.
  if (!initParams.empty())
    if (auto* t = std::any_cast<int>(&initParams[0])) loadingType = *t;
}

void MinimalLoadingPanel::Update() {
  bool ready = loadingType == 0 ? DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded
                                : GameManagerTolvik::Ins && GameManagerTolvik::Ins->IsLoadDone;
  if (!ready) return;
  if (auto* cm = API::UI::CanvasManager::Ins) cm->CloseUI(this);
  else Close();
}
