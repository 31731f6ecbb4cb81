/*
 * Adds four component types to the world's registry; this has to run before a scene or template
 * that names one of them is loaded.
 */
#include "game/ui/framework/UiFrameworkModule.h"

#include "engine/core/World.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"
#include "game/ui/framework/SamplePopupController.h"
#include "game/ui/framework/UIStyleLabel.h"

void RegisterGameUiFrameworkModule(eng::World& world) {
  world.registry().Register<API::UI::CanvasManager>();
  world.registry().Register<API::UI::PopupEffectControllerTolvik>();
  world.registry().Register<API::UI::SamplePopupController>();
  world.registry().Register<API::UI::UIStyleLabel>();
}
