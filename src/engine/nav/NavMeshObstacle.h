#pragma once
// A standing obstacle that agents steer around (a round footprint: the capsule radius, or
// the half diagonal of a box). It does not cut the mesh.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/nav/AgentSim.h"

namespace eng {

class Navigation;

class NavMeshObstacle : public Behaviour {
 public:
  ~NavMeshObstacle() override;
  enum class Shape { Capsule, Box };
  Shape shape = Shape::Capsule;
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  float radius = 0.5f;
  float height = 2;
  bool carving = false;  // accepted for authored data; obstacles never cut the mesh

  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;

  // For the service.
  nav::ObstacleId id() const { return id_; }
  void Join();
  void Leave();
  void Sync();
  void ForgetSimulation() { id_ = 0; }
  float FootprintRadius() const;
  Vector3 WorldCenter() const;

 private:
  nav::ObstacleId id_ = 0;
  Navigation* service_ = nullptr;
};

}  // namespace eng
