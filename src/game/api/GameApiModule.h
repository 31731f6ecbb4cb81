#pragma once

namespace eng {
class World;
}

// Registers the service framework's managers of this folder: analytics (LogEventManager)
// and sound (SoundManager).
void RegisterGameApiModule(eng::World& world);
