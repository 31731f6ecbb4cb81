/*
 * Sells one map for gems. Init takes the price and the map's row from the parameters and shows the
 * price; the yes button checks both, then the gems, and only then charges and unlocks. Clicks are
 * ignored while isAnimRuning is set, so a popup on its way out cannot charge twice.
 */
#include "game/ui/popups/UnlockPopupControllerTolvik.h"

#include <string>

#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/api/SoundManager.h"
#include "game/data/CurrencyTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/home/HomePanelControllerTolvik.h"
#include "game/ui/popups/PopupParams.h"

void UnlockPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("priceText")) priceText = ctx.ResolveComponent<eng::Text>(f["priceText"]);
  if (f.Has("closeButton")) closeButton = ctx.ResolveComponent<eng::Button>(f["closeButton"]);
  if (f.Has("yesButton")) yesButton = ctx.ResolveComponent<eng::Button>(f["yesButton"]);
  if (f.Has("noButton")) noButton = ctx.ResolveComponent<eng::Button>(f["noButton"]);
}

void UnlockPopupControllerTolvik::Start() {
  if (eng::Button* b = closeButton.get()) b->onClick.AddListener([this] { OnCloseButtonClick(); });
  // No and close share one handler, as both leave without buying.
  if (eng::Button* b = noButton.get()) b->onClick.AddListener([this] { OnCloseButtonClick(); });
  if (eng::Button* b = yesButton.get()) b->onClick.AddListener([this] { OnYesButtonClick(); });
}

void UnlockPopupControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  // Parameter 0, the currency, is not read: maps are sold for gems.
  unlockPrice = popup_params::Int(initParams, 1, 0);
  // A missing id becomes -1, which the yes button refuses to sell.
  unlockStageId = popup_params::Int(initParams, 2, -1);
  if (eng::Text* t = priceText.get()) t->SetText(std::to_string(unlockPrice));
  OpenPopupSequence();
}

void UnlockPopupControllerTolvik::OnCloseButtonClick() {
  if (isAnimRuning) return;
  ClosePopupSequence();
}

void UnlockPopupControllerTolvik::OnYesButtonClick() {
  if (isAnimRuning) return;
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile) return;
  // A negative price has to be stopped here: -50 would pass the gem test below and add 50 gems.
  if (unlockStageId < 0 || unlockStageId >= static_cast<int>(profile->MapSaveData.size()) || unlockPrice < 0) {
    // Nothing to sell: charge nothing rather than take gems for a map that cannot unlock.
    world().log().Error("UnlockPopup: map " + std::to_string(unlockStageId) + " at price " +
                        std::to_string(unlockPrice) + " cannot be unlocked; no gems taken");
    ClosePopupSequence();
    return;
  }
  // Having exactly the price is enough: 100 gems at price 100 leave 0.
  if (profile->NumGem() < unlockPrice) {
    if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
    if (auto* cm = API::UI::CanvasManager::Ins)
      cm->OpenUI(API::UI::UIConfigTolvik::NotEnough, {static_cast<int>(CurrencyTolvik::Gem)},
                 API::UI::CanvasManager::kTopChildIndex);
    // The popup stays open, so yes can be pressed again once there are enough gems.
    return;
  }
  profile->SetNumGem(profile->NumGem() - unlockPrice);
  profile->UnlockPlayMapData(unlockStageId);
  // Raised after the unlock, so that listeners read the new state.
  HomePanelControllerTolvik::OnUpdateModeState.Invoke();
  ClosePopupSequence();
}
