#pragma once
// Movement of a character: it tells its character when it starts and stops moving.
//
// LATER(movement): only what the character base relies on is here; the agent-driven bot
// mover and the pad-driven player mover build on it.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class BaseCharacterMoveControllerTolvik : public eng::Behaviour {
 public:
  // Told true when the character starts moving and false when it stops (one subscriber).
  std::function<void(bool)> ChangeState;
  bool isMoving = false;

  virtual void Move(eng::Vector3 /*target*/) {}
  virtual void Setup() { isMoving = false; }
  bool IsMoving() const { return isMoving; }
  // Records the moving state and tells the character when it changed.
  void ReportMoving(bool moving) {
    if (moving == isMoving) return;
    isMoving = moving;
    if (ChangeState) ChangeState(moving);
  }
};
