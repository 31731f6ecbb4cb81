#pragma once
// The navigation service: the current navmesh, built from the scene's marked geometry
// (NavMeshSource objects, OffMeshLink jumps), the agents and obstacles on it, and the
// sample-position / path queries. One per world (world.GetService<Navigation>()).
//
// The mesh is rebuilt lazily: enabling or disabling a source or link marks it stale, and
// the next query or frame rebuilds it once (a map scene loads in one frame, so it builds
// once per map, about 40 ms for a 30 x 30 house in release builds).
//
// Agents move once per frame in Phase::Animation (after Update, before LateUpdate).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/AgentSim.h"
#include "engine/nav/NavMesh.h"

namespace eng {

class World;
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSource;
class OffMeshLink;

struct NavMeshHit {
  Vector3 position;
  float distance = 0;
  bool hit = false;
  uint32_t mask = 0;  // area bit of the polygon found
};

struct NavMeshPath {
  std::vector<Vector3> corners;
  nav::PathStatus status = nav::PathStatus::Invalid;
  void ClearCorners() {
    corners.clear();
    status = nav::PathStatus::Invalid;
  }
};

struct NavDebugLine {
  Vector3 a, b;
  Color color;
};

class Navigation {
 public:
  explicit Navigation(World& world);
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  // "Walkable" 0, "Not Walkable" 1, "Jump" 2; -1 for other names.
  static int GetAreaFromName(std::string_view name);

  // Build settings (a NavMeshSurface in the scene sets them); changing them marks the
  // mesh stale.
  const nav::NavBuildSettings& settings() const { return settings_; }
  void SetSettings(const nav::NavBuildSettings& s);
  void MarkDirty() { dirty_ = true; }
  // Rebuilds now if stale. False when there is no mesh (nothing marked, or it failed).
  bool EnsureBuilt();
  bool hasMesh() { return EnsureBuilt(); }
  double lastBuildMilliseconds() const { return lastBuildMs_; }
  std::shared_ptr<const nav::NavMesh> mesh() { return EnsureBuilt() ? mesh_ : nullptr; }
  nav::AgentSim* sim() { return EnsureBuilt() ? sim_.get() : nullptr; }
  // The current simulation without building a stale mesh (for leaving it).
  nav::AgentSim* currentSim() const { return sim_.get(); }

  bool SamplePosition(const Vector3& p, NavMeshHit* hit, float maxDistance, uint32_t areaMask);
  // Corners from source to target (both snapped to the mesh); false when no path at all.
  bool CalculatePath(const Vector3& source, const Vector3& target, uint32_t areaMask, NavMeshPath& path);

  // Frame step: agents join or leave, obstacles follow their objects, agents move and
  // their objects follow them.
  void Update(float dt);

  bool debugView = false;
  // Mesh edges (blue), links (magenta), agent paths (white).
  void CollectDebugLines(std::vector<NavDebugLine>& out);

  // For the components.
  void Add(NavMeshAgent* a);
  void Remove(NavMeshAgent* a);
  void Add(NavMeshObstacle* o);
  void Remove(NavMeshObstacle* o);
  void Add(NavMeshSource* s);
  void Remove(NavMeshSource* s);
  void Add(OffMeshLink* l);
  void Remove(OffMeshLink* l);
  World& world() const { return world_; }
  OffMeshLink* LinkById(uint32_t instanceId) const;

 private:
  void Build();
  World& world_;
  nav::NavBuildSettings settings_;
  bool dirty_ = false;
  double lastBuildMs_ = 0;
  std::shared_ptr<nav::NavMesh> mesh_;
  std::unique_ptr<nav::AgentSim> sim_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
  std::vector<NavMeshSource*> sources_;
  std::vector<OffMeshLink*> links_;
};

// Registers the navigation components, the service and its frame system.
void RegisterNavigationModule(World& world);

}  // namespace eng
