#pragma once
namespace eng {
class World;
}
// Registers the hider and seeker bot components.
void RegisterGameBotsModule(eng::World& world);
