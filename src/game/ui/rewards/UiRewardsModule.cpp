/*
 * Adds the six component types of the lucky spin and the daily gift to the registry of the world
 * passed in, the widgets of each screen ahead of its popup. A new component type for these screens
 * needs its own line here.
 */
#include "game/ui/rewards/UiRewardsModule.h"

#include "engine/core/World.h"
#include "game/ui/rewards/DailyGiftItemControllerTolvik.h"
#include "game/ui/rewards/DailyGiftPopupControllerTolvik.h"
#include "game/ui/rewards/LuckySpinControllerTolvik.h"
#include "game/ui/rewards/LuckySpinExtraItemControllerTolvik.h"
#include "game/ui/rewards/LuckySpinItemControllerTolvik.h"
#include "game/ui/rewards/LuckySpinPopupControllerTolvik.h"

void RegisterGameUiRewardsModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<LuckySpinControllerTolvik>();
  reg.Register<LuckySpinItemControllerTolvik>();
  reg.Register<LuckySpinExtraItemControllerTolvik>();
  reg.Register<LuckySpinPopupControllerTolvik>();
  reg.Register<DailyGiftItemControllerTolvik>();
  reg.Register<DailyGiftPopupControllerTolvik>();
}
