#pragma once
namespace eng {
class World;
}

// Registers ItemIconImageTolvik; the icon lookups themselves need no registration.
void RegisterGameUiIconsModule(eng::World& world);
