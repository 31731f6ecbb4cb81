/*
 * Opens the popup on Init and routes both buttons to the same close handler. Start adds the click
 * listeners through the references Deserialize filled in; a button that is absent is simply not
 * wired.
 */
#include "game/ui/popups/NoRewardPopupControllerTolvik.h"

#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"

void NoRewardPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("closeButton")) closeButton = ctx.ResolveComponent<eng::Button>(f["closeButton"]);
  if (f.Has("okButton")) okButton = ctx.ResolveComponent<eng::Button>(f["okButton"]);
}

void NoRewardPopupControllerTolvik::Start() {
  if (eng::Button* b = closeButton.get()) b->onClick.AddListener([this] { OnCloseButtonClick(); });
  if (eng::Button* b = okButton.get()) b->onClick.AddListener([this] { OnCloseButtonClick(); });
}

void NoRewardPopupControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  OpenPopupSequence();
}

void NoRewardPopupControllerTolvik::OnCloseButtonClick() {
  // A click while an animation is marked as running is dropped, so it cannot start the close
  // sequence a second time.
  if (isAnimRuning) return;
  ClosePopupSequence();
}
