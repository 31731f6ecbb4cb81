/*
 * Makes one UI type known to the world's registry, nothing more.
 */
#include "game/ui/icons/UiIconsModule.h"

#include "engine/core/World.h"
#include "game/ui/icons/ItemIconImageTolvik.h"

void RegisterGameUiIconsModule(eng::World& world) { world.registry().Register<ItemIconImageTolvik>(); }
