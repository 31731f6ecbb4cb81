#pragma once
// The two calls the match controller makes on the player character beyond what every
// character and the hider and seeker interfaces offer.
#include "engine/core/Math.h"

class RoomControllerTolvik;

class IMatchPlayer {
 public:
  virtual ~IMatchPlayer() = default;
  // Shows the pointer to the nearest collectible item or gate (hider match).
  virtual void TurnOnArrow() = 0;
  // Brings the player hider back at `position` in `room` after a revival.
  virtual void OnRevival(eng::Vector3 position, RoomControllerTolvik* room) = 0;
};
