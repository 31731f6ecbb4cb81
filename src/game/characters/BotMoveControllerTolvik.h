#pragma once
// A bot's movement; the character base asks it for random wander targets.
// LATER(movement): a stand-in that only counts the requests; the agent-driven mover
// replaces it.
#include "game/characters/BaseCharacterMoveControllerTolvik.h"

class BotMoveControllerTolvik : public BaseCharacterMoveControllerTolvik {
 public:
  int randomMoveRequests = 0;  // how often a wander target was asked for
  // Heads for a random reachable point near the bot.
  virtual void MoveToRandomPosition() { ++randomMoveRequests; }
};
