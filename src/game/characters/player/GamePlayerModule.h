#pragma once
namespace eng {
class World;
}
// The player character, its guide arrow and its desktop action keys.
void RegisterGamePlayerModule(eng::World& world);
