#pragma once

namespace eng {
class World;
}

// Registers the character and model component types, and points the hammer sweep at the
// host's ray queries when the build has them.
void RegisterGameCharactersModule(eng::World& world);
