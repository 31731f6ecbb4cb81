#pragma once
// Records the map hands out: the player hider's spawn choices, a hider bot's target spot and
// a seeker bot's search target.
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class Transform;
}
class RoomControllerTolvik;

// A spawn point of the player hider and the room it lies in.
struct HiderPlayerSpawnData {
  eng::Transform* SpawnPos = nullptr;
  RoomControllerTolvik* StartRoom = nullptr;
};

// Where a hider bot is heading: a spot of a room (PosId -1 when the target is not a spot).
struct BotHiderMoveData {
  int RoomId = 0;
  int PosId = -1;
  eng::Vector3 Pos;
};

// The room a seeker bot searches next and what it can strike there.
struct BotSeekerMoveData {
  int RoomId = 0;
  bool HavePlayer = false;
  std::vector<eng::Vector3> RoomTargetObject;
};
