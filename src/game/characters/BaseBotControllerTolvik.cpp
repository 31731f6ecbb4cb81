/*
 * Layers greeting and wandering on top of the shared character setup, with one countdown,
 * timeRandomMove, pacing the wander requests.
 */
#include "game/characters/BaseBotControllerTolvik.h"

#include <stdexcept>

#include "engine/core/World.h"
#include "game/characters/AnimModelControllerTolvik.h"
#include "game/characters/BotMoveControllerTolvik.h"
#include "game/data/GameplayConstantTolvik.h"

void BaseBotControllerTolvik::Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom,
                                    const ModelParams& extraParm) {
  BaseCharacterControllerTolvik::Setup(modelId, spawnPos, startRoom, extraParm);
  ShowRandomComment();
}

void BaseBotControllerTolvik::ShowRandomComment() {
  const auto& lines = GameplayConstantTolvik::GameplayText;
  // The list size is passed as the upper bound, so the draw relies on Range leaving that bound
  // out.
  ShowText(lines[static_cast<size_t>(world().random().Range(0, static_cast<int>(lines.size())))]);
}

void BaseBotControllerTolvik::RandomMove() {
  // The frame that brings the timer to zero or below still returns; the next call picks the
  // target.
  if (timeRandomMove > 0) {
    timeRandomMove -= world().time().deltaTime;
    return;
  }
  timeRandomMove = RandomMoveInterval;
  if (auto* mover = dynamic_cast<BotMoveControllerTolvik*>(moveController)) mover->MoveToRandomPosition();
}

void BaseBotControllerTolvik::ContinueGame() {
  if (isDead) return;
  BaseCharacterControllerTolvik::ContinueGame();
  // Runs after the base call, which has just put curState back to Idle, so Idle is passed on.
  if (animModelController) animModelController->ExtraSetting({1, curState});
}

void BaseBotControllerTolvik::OnAnimationEvent(const std::string&) {}

void BaseBotControllerTolvik::SetupRole(Team) {
  throw std::logic_error("BaseBotControllerTolvik::SetupRole is not implemented; each bot overrides it");
}
