#include "game/input/GameInputModule.h"

#include "engine/core/World.h"
#include "game/input/RotateInputTolvik.h"
#include "game/input/TouchPadTolvik.h"
#include "game/input/UserInputTolvik.h"

void RegisterGameInputModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<TouchPadTolvik>("TouchPadTolvik");
  reg.Register<RotateInputTolvik>("RotateInputTolvik");
  reg.Register<UserInputTolvik>("UserInputTolvik");
}
