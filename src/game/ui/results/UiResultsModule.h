#pragma once
// Registers the result popups, the progress gift and the prize popup by their class names.
namespace eng {
class World;
}

void RegisterGameUiResultsModule(eng::World& world);
