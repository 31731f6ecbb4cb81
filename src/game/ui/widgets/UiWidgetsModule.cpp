/*
 * Enters the widget types in the world's registry, which is how template data can name them, so it
 * has to run before a template that uses one is loaded.
 */
#include "game/ui/widgets/UiWidgetsModule.h"

#include "engine/core/World.h"
#include "game/ui/widgets/ButtonScaleEffectControllerTolvik.h"
#include "game/ui/widgets/CoinBarControllerTolvik.h"
#include "game/ui/widgets/CurrencyGetEffectControllerTolvik.h"
#include "game/ui/widgets/DelayShowEffectControllerTolvik.h"
#include "game/ui/widgets/GemBarControllerTolvik.h"
#include "game/ui/widgets/MotionEffects.h"
#include "game/ui/widgets/OrientationLayout.h"
#include "game/ui/widgets/UpdateCanvasSafeSize.h"

void RegisterGameUiWidgetsModule(eng::World& world) {
  // Each type needs its own line here and its full definition from the includes above; a new
  // widget cannot be found by name until both are added.
  auto& reg = world.registry();
  reg.Register<CoinBarControllerTolvik>();
  reg.Register<GemBarControllerTolvik>();
  reg.Register<CurrencyGetEffectControllerTolvik>();
  reg.Register<ButtonScaleEffectControllerTolvik>();
  reg.Register<DelayShowEffectControllerTolvik>();
  reg.Register<MoveEffectControllerTolvik>();
  reg.Register<WorldMoveEffectControllerTolvik>();
  reg.Register<RotateEffectControllerTolvik>();
  reg.Register<SpinEffectControllerTolvik>();
  reg.Register<UpdateCanvasSafeSize>();
  reg.Register<OrientationLayout>();
}
