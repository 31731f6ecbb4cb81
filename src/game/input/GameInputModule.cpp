/*
 * Registers the input components with the world's registry, each under its class name as a string.
 */
#include "game/input/GameInputModule.h"

#include "engine/core/World.h"
#include "game/input/CameraControllerTolvik.h"
#include "game/input/ObjectLookAtCameraControllerTolvik.h"
#include "game/input/RotateInputTolvik.h"
#include "game/input/TouchPadTolvik.h"
#include "game/input/UserInputTolvik.h"
#include "game/input/WorldObjectConstantSizeTolvik.h"

// BaseInputTolvik has no entry: its touch handlers are empty, and the pad and the drag area supply
// the behaviour.
void RegisterGameInputModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<TouchPadTolvik>("TouchPadTolvik");
  reg.Register<RotateInputTolvik>("RotateInputTolvik");
  reg.Register<UserInputTolvik>("UserInputTolvik");
  reg.Register<CameraControllerTolvik>("CameraControllerTolvik");
  reg.Register<WorldObjectConstantSizeTolvik>("WorldObjectConstantSizeTolvik");
  reg.Register<ObjectLookAtCameraControllerTolvik>("ObjectLookAtCameraControllerTolvik");
}
