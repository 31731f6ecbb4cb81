#include "game/match/GameMatchModule.h"

#include "engine/core/World.h"
#include "game/match/AutoRecycleObjectControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"
#include "game/match/ShadowObjectControllerTolvik.h"

void RegisterGameMatchModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<PoolManagerTolvik>("PoolManagerTolvik");
  reg.Register<PoolableObjectControllerTolvik>("PoolableObjectControllerTolvik");
  reg.Register<AutoRecycleObjectControllerTolvik>("AutoRecycleObjectControllerTolvik");
  reg.Register<ShadowObjectControllerTolvik>("ShadowObjectControllerTolvik");
  reg.Register<RoomControllerTolvik>("RoomControllerTolvik");
}
