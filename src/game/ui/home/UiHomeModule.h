#pragma once
// Registers the Loading and Home screens and the map entry by their class names.
namespace eng {
class World;
}

void RegisterGameUiHomeModule(eng::World& world);
