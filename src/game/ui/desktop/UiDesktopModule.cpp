/*
 * Makes the desktop settings controller known to the world's component registry.
 */
#include "game/ui/desktop/UiDesktopModule.h"

#include "engine/core/World.h"
#include "game/ui/desktop/DesktopSettingsPopupControllerTolvik.h"

void RegisterGameUiDesktopModule(eng::World& world) { world.registry().Register<DesktopSettingsPopupControllerTolvik>(); }
