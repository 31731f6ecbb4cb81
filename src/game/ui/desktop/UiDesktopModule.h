#pragma once
namespace eng {
class World;
}
// Registers the desktop settings page's controller.
void RegisterGameUiDesktopModule(eng::World& world);
