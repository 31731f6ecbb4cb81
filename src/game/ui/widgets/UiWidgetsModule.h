#pragma once
// Registers the shared screen widgets by their class names.
namespace eng {
class World;
}

void RegisterGameUiWidgetsModule(eng::World& world);
