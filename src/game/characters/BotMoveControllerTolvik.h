#pragma once
// A bot's movement: the agent plans the path to each destination it is given. The bot
// crosses the map's off-mesh links (gaps, ledges) itself with a parabola 5 high lasting
// 1 s, then the agent carries on from the link's end. While the agent is off (a hider
// in its spot, a dead hider) the obstacle, if any, stands in for it.
//
// A destination that cannot be reached sends the bot as near as the mesh allows; one
// off the mesh sends it to the nearest walkable point, or leaves it standing when there
// is none. Each distinct refused destination writes one log line.
#include "engine/core/Object.h"
#include "game/characters/BaseCharacterMoveControllerTolvik.h"

namespace eng {
class NavMeshObstacle;
}

class BotMoveControllerTolvik : public BaseCharacterMoveControllerTolvik {
 public:
  static constexpr float JumpHeight = 5.0f;
  static constexpr float JumpDuration = 1.0f;

  float walkRadius = 8.0f;
  eng::NavMeshObstacle* navMeshObstacle = nullptr;
  eng::Vector3 targetMove;
  bool isJumping = false;

  // Heads for `target`.
  void Move(eng::Vector3 target) override;
  void Update() override;
  void Setup() override;
  void TurnOnOffMover(bool isOn) override;
  // Heads for a random walkable point within walkRadius that the bot can reach; nothing
  // when its agent is off or no such point turns up.
  virtual void MoveToRandomPosition();

  // Fields: "walkRadius", "navMeshObstacle" (object path; default: the obstacle on this
  // object), and the base's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Awake() override;
  void ReturnToMap() override;

 private:
  eng::Routine Parabola(float height, float duration);
  void RefuseOnce(eng::Vector3 target, const std::string& what);
  eng::Coroutine jumpRoutine;
  bool hasTarget = false;
  bool hasRefused = false;
  eng::Vector3 refusedTarget;
};
