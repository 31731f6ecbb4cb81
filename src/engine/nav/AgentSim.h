#pragma once
// Agents on a navmesh: path corridors, steering with acceleration, local avoidance that
// respects priorities, round obstacles, and off-mesh links crossed automatically or by
// hand. Plain handles, no game objects; the NavMeshAgent components drive one of these.
//
// Priority follows the usual engine convention: a smaller number is more important. An
// agent gives way completely to a more important neighbour, shares the avoidance with an
// equal one, and ignores a less important one (that one gives way to it).
// Each agent steers round its six nearest neighbours and six nearest obstacles.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace eng::nav {

// Slot handles (engine/core/SlotHandle.h): a handle kept past its removal is refused, even
// once its slot holds a new agent or obstacle. Accessors throw std::out_of_range for an
// agent handle that is not Valid; Remove*, SetObstacle ignore one.
using AgentId = uint32_t;     // 0 = none
using ObstacleId = uint32_t;  // 0 = none

struct AgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;
  float acceleration = 8.0f;
  float stoppingDistance = 0;
  int priority = 50;
  uint32_t areaMask = kAllAreas;
  bool autoTraverseOffMeshLink = true;
  bool autoBraking = true;
};

struct LinkTraversal {
  bool active = false;
  Vector3 start;
  Vector3 end;
  uint32_t userId = 0;
};

class AgentSim {
 public:
  explicit AgentSim(std::shared_ptr<const NavMesh> mesh);
  ~AgentSim();
  AgentSim(const AgentSim&) = delete;
  AgentSim& operator=(const AgentSim&) = delete;

  const std::shared_ptr<const NavMesh>& mesh() const;

  // The agent starts at the mesh point nearest `position`; 0 when none is near.
  AgentId AddAgent(const Vector3& position, const AgentParams& params);
  void RemoveAgent(AgentId id);
  bool Valid(AgentId id) const;
  void SetParams(AgentId id, const AgentParams& params);
  const AgentParams& params(AgentId id) const;

  // Plans a path to the mesh point nearest `target`. False (path cleared) when the
  // target is nowhere near the mesh.
  bool SetDestination(AgentId id, const Vector3& target);
  void ResetPath(AgentId id);
  // Jumps to the mesh point nearest `position`, dropping the path and any link.
  bool Warp(AgentId id, const Vector3& position);
  // Moves by `offset` along the surface: walls stop it, it never leaves the mesh.
  void Move(AgentId id, const Vector3& offset);
  void SetVelocity(AgentId id, const Vector3& velocity);
  void SetStopped(AgentId id, bool stopped);

  Vector3 position(AgentId id) const;
  Vector3 velocity(AgentId id) const;
  Vector3 desiredVelocity(AgentId id) const;
  Vector3 destination(AgentId id) const;
  bool hasPath(AgentId id) const;
  bool isStopped(AgentId id) const;
  PathStatus pathStatus(AgentId id) const;
  // Along the corridor's corners to the path's end; 0 without a path.
  float remainingDistance(AgentId id) const;
  // Corners from the agent to the end of its path (debug view, tests).
  void PathCorners(AgentId id, std::vector<Vector3>& out) const;

  // Off-mesh links: with automatic traversal off, an agent that reaches a link stops on
  // it until CompleteOffMeshLink, which puts it at the link's end.
  const LinkTraversal& currentLink(AgentId id) const;
  bool isOnOffMeshLink(AgentId id) const { return currentLink(id).active; }
  void CompleteOffMeshLink(AgentId id);

  // Round obstacles agents steer around (they do not change paths).
  ObstacleId AddObstacle(const Vector3& center, float radius);
  void SetObstacle(ObstacleId id, const Vector3& center, float radius);
  void RemoveObstacle(ObstacleId id);

  void Update(float dt);

  size_t agentCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::nav
