/*
 * Adds the pool manager, the poolable, auto-recycling and shadow object controllers and the room
 * controller to the registry of the world it is given, one type per call.
 */
#include "game/match/GameMatchModule.h"

#include "engine/core/World.h"
#include "game/match/AutoRecycleObjectControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"
#include "game/match/ShadowObjectControllerTolvik.h"

void RegisterGameMatchModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<PoolManagerTolvik>();
  reg.Register<PoolableObjectControllerTolvik>();
  reg.Register<AutoRecycleObjectControllerTolvik>();
  reg.Register<ShadowObjectControllerTolvik>();
  reg.Register<RoomControllerTolvik>();
}
