#pragma once
// An agent walking on the navmesh. Its object follows the agent (position with the base
// offset, and a turn towards its motion at angularSpeed). An agent and an obstacle on the
// same object are never active together: whichever is enabled while the other is active
// waits, out of the simulation, until the other is off.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/nav/AgentSim.h"

namespace eng {

class OffMeshLink;
struct NavMeshPath;
class Navigation;

struct OffMeshLinkData {
  bool valid = false;
  bool activated = false;
  Vector3 startPos;
  Vector3 endPos;
  OffMeshLink* offMeshLink = nullptr;
};

class NavMeshAgent : public Behaviour {
 public:
  ~NavMeshAgent() override;

  // Authored values; changes apply on the next frame step.
  float speed = 3.5f;
  float angularSpeed = 120;  // degrees per second
  float acceleration = 8;
  float stoppingDistance = 0;
  float radius = 0.5f;
  float height = 2;
  float baseOffset = 0;
  int avoidancePriority = 50;  // 0 most important … 99 least
  bool autoTraverseOffMeshLink = true;
  bool autoBraking = true;
  bool updatePosition = true;
  bool updateRotation = true;
  uint32_t areaMask = nav::kAllAreas;

  // The destination is snapped to the mesh first; false when there is no mesh point near it.
  bool SetDestination(const Vector3& target);
  Vector3 destination() const;
  Vector3 velocity() const;
  void set_velocity(const Vector3& v);
  Vector3 desiredVelocity() const;
  bool Warp(const Vector3& position);
  // Moves by `offset` now, sliding along the mesh edges (never off the mesh).
  void Move(const Vector3& offset);
  bool isStopped() const;
  void set_isStopped(bool s);
  void ResetPath();
  float remainingDistance() const;
  bool hasPath() const;
  bool pathPending() const { return false; }  // paths are planned at once
  nav::PathStatus pathStatus() const;
  bool isOnNavMesh() const { return id_ != 0; }
  bool isOnOffMeshLink() const;
  OffMeshLinkData currentOffMeshLinkData() const;
  void CompleteOffMeshLink();
  Vector3 nextPosition() const;
  bool CalculatePath(const Vector3& target, NavMeshPath& path) const;

  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;

  // For the service.
  nav::AgentId id() const { return id_; }
  void Join();
  void Leave();
  void PushParams();
  void WriteBack(float dt);
  void ForgetSimulation() { id_ = 0; }
  uint64_t writtenVersion = 0;

 private:
  Navigation* nav() const;
  nav::AgentParams Params() const;
  nav::AgentId id_ = 0;
  Navigation* service_ = nullptr;
};

}  // namespace eng
