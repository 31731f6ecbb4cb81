/*
 * Makes the result screens' component types known to the world's registry, one Register call per
 * class; it creates no objects itself.
 */
#include "game/ui/results/UiResultsModule.h"

#include "engine/core/World.h"
#include "game/ui/results/LoseCoinPopupControllerTolvik.h"
#include "game/ui/results/LosePopupControllerTolvik.h"
#include "game/ui/results/PrizeItemControllerTolvik.h"
#include "game/ui/results/PrizePopupControllerTolvik.h"
#include "game/ui/results/ProgressGiftControllerTolvik.h"
#include "game/ui/results/UiConfettiControllerTolvik.h"
#include "game/ui/results/WinPopupControllerTolvik.h"

void RegisterGameUiResultsModule(eng::World& world) {
  // Bound by reference so that the types land in the world's own registry; entries added to a copy
  // would vanish when this function returns.
  auto& reg = world.registry();
  reg.Register<WinPopupControllerTolvik>();
  reg.Register<LosePopupControllerTolvik>();
  reg.Register<LoseCoinPopupControllerTolvik>();
  reg.Register<ProgressGiftControllerTolvik>();
  reg.Register<PrizePopupControllerTolvik>();
  reg.Register<PrizeItemControllerTolvik>();
  reg.Register<UiConfettiControllerTolvik>();
}
