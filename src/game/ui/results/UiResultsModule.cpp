#include "game/ui/results/UiResultsModule.h"

#include "engine/core/World.h"
#include "game/ui/results/PrizeItemControllerTolvik.h"
#include "game/ui/results/PrizePopupControllerTolvik.h"

void RegisterGameUiResultsModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<PrizeItemControllerTolvik>();
  reg.Register<PrizePopupControllerTolvik>();
}
