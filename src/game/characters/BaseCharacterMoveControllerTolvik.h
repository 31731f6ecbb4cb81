#pragma once
// Movement of a character on the map's navmesh. Every character walks with a navmesh agent
// (authored on it: speed, acceleration, radius ...); the component tells its character
// when it starts and stops moving so that it switches between idle and run.
//
// The bot mover drives the agent by destinations, the player mover by a velocity each
// frame. Both keep the character on the map: a character set up or teleported off the
// navmesh is snapped to the nearest mesh point (or stays, when there is none within
// SnapRadius), and one that leaves the map (below it, or outside its bounds) is put back
// on the nearest mesh point. Each of these writes a line to the log.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class NavMeshAgent;
class Navigation;
}  // namespace eng

class BaseCharacterMoveControllerTolvik : public eng::Behaviour {
 public:
  // An agent speed above this counts as moving.
  static constexpr float MovingSpeed = 0.05f;
  // How far from a character the nearest navmesh point is looked for when it is off the mesh.
  static constexpr float SnapRadius = 12.0f;
  // How far below the navmesh, or outside its bounds, a character counts as off the map.
  static constexpr float OffMapMargin = 3.0f;

  // Told true when the character starts moving and false when it stops (one subscriber).
  std::function<void(bool)> ChangeState;
  eng::NavMeshAgent* navAgent = nullptr;
  bool isMoving = false;
  bool isSetup = false;

  // A destination for bots, a velocity for the player.
  virtual void Move(eng::Vector3 target) = 0;
  // Per-frame step: while set up, keeps the character on the map and reports its state.
  void Update() override;
  virtual void CheckUpdateState();
  // Enables the agent at the current position, standing still; the component runs from now.
  virtual void Setup();
  // Waits until there is an agent, then sets its speed.
  virtual void UpdateSpeed(float speed);
  virtual void TurnOnOffMover(bool isOn);

  bool IsMoving() const { return isMoving; }
  // Jumps to `pos` (its nearest navmesh point) without a path or an animation.
  virtual void Teleport(eng::Vector3 pos);
  // Records the moving state and tells the character when it changed.
  void ReportMoving(bool moving);

  void OnDisable() override;
  // Fields: "navAgent" (object path; default: the agent on this object).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Awake() override;
  eng::Navigation* navigation() const;
  // The nearest navmesh point within SnapRadius of `pos` (walkable or not); false when
  // there is no mesh or no point that near.
  bool NearestMeshPoint(eng::Vector3 pos, eng::Vector3* out) const;
  // Puts the agent (or, while it is off, the object) on the nearest mesh point to `pos`;
  // `why` goes into the log line when the point had to be moved or cannot be placed.
  bool PlaceOnMesh(eng::Vector3 pos, const char* why);
  // Whether the character has left the map: below the navmesh or beside its bounds.
  bool IsOffMap() const;
  // Called when the character was found off the map; the default puts it back.
  virtual void ReturnToMap();
  std::string Describe(eng::Vector3 p) const;

 private:
  eng::Routine SetSpeedWhenReady(float speed);
};
