/*
 * Wires two buttons that both end in the close sequence; the rate one calls RateApp first. Both
 * handlers do nothing while isAnimRuning is set.
 */
#include "game/ui/popups/RatePopupControllerTolvik.h"

#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "game/ui/framework/StaticClass.h"

void RatePopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("rateButton")) rateButton = ctx.ResolveComponent<eng::Button>(f["rateButton"]);
  if (f.Has("closeButton")) closeButton = ctx.ResolveComponent<eng::Button>(f["closeButton"]);
}

void RatePopupControllerTolvik::Start() {
  if (eng::Button* b = rateButton.get()) b->onClick.AddListener([this] { OnRateButtonClick(); });
  if (eng::Button* b = closeButton.get()) b->onClick.AddListener([this] { OnCloseButtonClick(); });
}

void RatePopupControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  OpenPopupSequence();
}

void RatePopupControllerTolvik::OnRateButtonClick() {
  if (isAnimRuning) return;
  // Raised by hand before RateApp, so a second click that arrives while the review flow is being
  // started is dropped and the flow is not started twice.
  isAnimRuning = true;
  API::UI::StaticClass::RateApp(world());
  ClosePopupSequence();
}

void RatePopupControllerTolvik::OnCloseButtonClick() {
  if (isAnimRuning) return;
  ClosePopupSequence();
}
