/*
 * Enters the two bot controllers, one per team, in the registry of the world passed in.
 */
#include "game/characters/bots/GameBotsModule.h"

#include "engine/core/World.h"
#include "game/characters/bots/HiderBotControllerTolvik.h"
#include "game/characters/bots/SeekerBotControllerTolvik.h"

void RegisterGameBotsModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<HiderBotControllerTolvik>();
  reg.Register<SeekerBotControllerTolvik>();
}
