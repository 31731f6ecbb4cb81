#pragma once
// What the match and the HUD ask of a seeker (player or bot).
#include "engine/core/Math.h"

class IBaseSeekerControllerTolvik {
 public:
  virtual ~IBaseSeekerControllerTolvik() = default;
  // Starts a hammer swing.
  virtual void Attack() = 0;
  // A hider's power-up pickup is in force (on) or over (off).
  virtual void TurnOnOffItem(bool isOn) = 0;
  // Jumps to the seeker start point when the hunt begins.
  virtual void TeleportToStartPos(eng::Vector3 pos) = 0;
};
