#pragma once
// What both kinds of bot share: a greeting when they appear and random wandering.
// Bot extraParm layout: [0] display name, [1] hammer model index, [2] avoidance priority.
#include "game/characters/BaseCharacterControllerTolvik.h"

class BaseBotControllerTolvik : public BaseCharacterControllerTolvik {
 public:
  static constexpr float RandomMoveInterval = 3.0f;

  float timeRandomMove = 0;  // seconds until the next wander target; not reset by Setup

  void Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extraParm) override;
  // Says one of the three chat lines, drawn uniformly.
  void ShowRandomComment();
  // Called every frame by its user: asks for a new wander target every 3 s.
  void RandomMove();
  void ContinueGame() override;
  void OnAnimationEvent(const std::string& eventName) override;
  // Each bot decides when its name label shows; the shared base cannot (throws
  // std::logic_error).
  void SetupRole(Team playerTeam) override;
};
