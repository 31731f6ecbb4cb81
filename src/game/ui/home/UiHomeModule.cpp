/*
 * Adds the two screens and the map entry to the given world's registry; it creates no instance of
 * them.
 */
#include "game/ui/home/UiHomeModule.h"

#include "engine/core/World.h"
#include "game/ui/home/HomePanelControllerTolvik.h"
#include "game/ui/home/LoadingPanelControllerTolvik.h"
#include "game/ui/home/MapButtonControllerTolvik.h"

void RegisterGameUiHomeModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<LoadingPanelControllerTolvik>();
  reg.Register<HomePanelControllerTolvik>();
  reg.Register<MapButtonControllerTolvik>();
}
