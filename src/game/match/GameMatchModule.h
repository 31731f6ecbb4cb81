#pragma once

namespace eng {
class World;
}

// Registers the match world's component types (the pool and its family, rooms).
void RegisterGameMatchModule(eng::World& world);
