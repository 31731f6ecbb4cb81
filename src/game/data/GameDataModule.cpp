/*
 * Adds the catalogue and profile component types to the world's registry, the catalogue type
 * first.
 */
#include "game/data/GameDataModule.h"

#include "engine/core/World.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"

void RegisterGameDataModule(eng::World& world) {
  world.registry().Register<StaticDataManagerTolvik>();
  world.registry().Register<DynamicDataManagerTolvik>();
}
