/*
 * Adds the in-match HUD and the role popup to the type registry of the world it is given.
 */
#include "game/ui/gameplay/UiGameplayModule.h"

#include "engine/core/World.h"
#include "game/ui/gameplay/GameplayPanelControllerTolvik.h"
#include "game/ui/gameplay/SelectRolePopupControllerTolvik.h"

void RegisterGameUiGameplayModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<GameplayPanelControllerTolvik>();
  reg.Register<SelectRolePopupControllerTolvik>();
}
