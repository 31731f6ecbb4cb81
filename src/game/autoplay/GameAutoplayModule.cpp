/*
 * Adds AutoPlayerTolvik to the component registry of the world it is given.
 */
#include "game/autoplay/GameAutoplayModule.h"

#include "engine/core/World.h"
#include "game/autoplay/AutoPlayerTolvik.h"

void RegisterGameAutoplayModule(eng::World& world) { world.registry().Register<autoplay::AutoPlayerTolvik>(); }
