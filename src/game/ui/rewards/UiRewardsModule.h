#pragma once
namespace eng {
class World;
}
// Registers the lucky-spin and daily-gift screens and their widgets.
void RegisterGameUiRewardsModule(eng::World& world);
