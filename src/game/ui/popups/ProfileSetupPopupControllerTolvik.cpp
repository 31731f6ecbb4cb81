/*
 * Fills the name field from the profile on opening and saves it on the way out. Both buttons end
 * in SaveAndClose, so closing also keeps what was typed. The base class does the cleaning, the
 * storing and the event.
 */
#include "game/ui/popups/ProfileSetupPopupControllerTolvik.h"

#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "game/data/DynamicDataManagerTolvik.h"

void ProfileSetupPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  NamePopupBaseTolvik::Deserialize(f, ctx);
  if (f.Has("closeButton")) closeButton = ctx.ResolveComponent<eng::Button>(f["closeButton"]);
}

void ProfileSetupPopupControllerTolvik::Start() {
  if (eng::Button* b = closeButton.get()) b->onClick.AddListener([this] { OnCloseButtonClick(); });
  if (eng::Button* b = changeNameButton.get()) b->onClick.AddListener([this] { OnChangeNameButtonClick(); });
  WireNameInput();
}

void ProfileSetupPopupControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  isLogChangeNameEvent = true;
  if (auto* profile = DynamicDataManagerTolvik::Ins) FillNameInput(profile->UserName());
  // Lowered only after the fill, so the player's first change logs the event.
  isLogChangeNameEvent = false;
  OpenPopupSequence();
}

void ProfileSetupPopupControllerTolvik::OnCloseButtonClick() { SaveAndClose(); }

void ProfileSetupPopupControllerTolvik::OnChangeNameButtonClick() { SaveAndClose(); }

void ProfileSetupPopupControllerTolvik::SaveAndClose() {
  // Checked before saving, so a click during an animation neither saves again nor restarts the
  // close.
  if (isAnimRuning) return;
  SaveName();
  ClosePopupSequence();
}
