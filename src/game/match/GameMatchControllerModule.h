#pragma once
// The match controller's module: the match controller, maps, collectible items
// and gates, and the minimal loading screen.
#include <optional>

#include "game/characters/Team.h"

namespace eng {
class World;
}

void RegisterGameMatchControllerModule(eng::World& world);

// Starts a match on map row `mapIndex` as soon as the game is ready (profile loaded, pool
// prepared), with `role` standing in for the role popup. For the command line
// (`hideseek --map N`) and scenario runs.
void StartMatchWhenReady(eng::World& world, int mapIndex, std::optional<Team> role = Team::Hider);
