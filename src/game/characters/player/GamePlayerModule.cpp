/*
 * Registers the player's component types with the given world's registry, one call for each type,
 * so another player component needs its own line.
 */
#include "game/characters/player/GamePlayerModule.h"

#include "engine/core/World.h"
#include "game/characters/player/PlayerActionKeysTolvik.h"
#include "game/characters/player/PlayerArrowControllerTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"

void RegisterGamePlayerModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<PlayerControllerTolvik>();
  reg.Register<PlayerArrowControllerTolvik>();
  reg.Register<PlayerActionKeysTolvik>();
}
