#pragma once
// The autoplay module: the brain that plays the player's side, its replays.
namespace eng {
class World;
}

void RegisterGameAutoplayModule(eng::World& world);
