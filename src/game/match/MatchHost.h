#pragma once
// What the match world (the pool, rooms and the object and character base, one layer below
// the match controller) reads from the running match. The match controller implements it and
// publishes itself here next to its own `Ins`; the world never includes the controller's
// header, so the layers link one way only.
#include "game/characters/Team.h"

class BaseCharacterControllerTolvik;

class MatchHost {
 public:
  // The running match controller, or null.
  static inline MatchHost* Ins = nullptr;

  virtual Team CurPlayerTeam() const = 0;
  // The player character, or null before the player is placed.
  virtual BaseCharacterControllerTolvik* Player() const = 0;

 protected:
  ~MatchHost() = default;
};
