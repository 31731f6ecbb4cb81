/*
 * Makes the shop's component types known to a world by registering each with that world's
 * registry.
 */
#include "game/ui/shop/UiShopModule.h"

#include "engine/core/World.h"
#include "game/ui/shop/HorizontalSpinControllerTolvik.h"
#include "game/ui/shop/RollItemControllerTolvik.h"
#include "game/ui/shop/ShopDemoControllerTolvik.h"
#include "game/ui/shop/ShopItemControllerTolvik.h"
#include "game/ui/shop/ShopRotateInputControllerTolvik.h"
#include "game/ui/shop/ShopScrollArrowControllerTolvik.h"
#include "game/ui/shop/ShopUIControllerTolvik.h"
#include "game/ui/shop/SkinRollPopupControllerTolvik.h"

// Registration goes into the passed world's own registry, so it holds for that world alone. A
// further component type of this folder needs its include above and its own Register line here.
void RegisterGameUiShopModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<ShopUIControllerTolvik>();
  reg.Register<ShopItemControllerTolvik>();
  reg.Register<ShopDemoControllerTolvik>();
  reg.Register<ShopRotateInputControllerTolvik>();
  reg.Register<ShopScrollArrowControllerTolvik>();
  reg.Register<SkinRollPopupControllerTolvik>();
  reg.Register<HorizontalSpinControllerTolvik>();
  reg.Register<RollItemControllerTolvik>();
}
