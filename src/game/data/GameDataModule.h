#pragma once

namespace eng {
class World;
}

// Registers the catalogue and profile components so scene files can create them by name.
void RegisterGameDataModule(eng::World& world);
