#pragma once
// Marks an object's colliders as navmesh geometry: "Walkable" floors, or "Not Walkable"
// walls and furniture (solid, never walked on). Boxes and meshes are used as they are;
// spheres and capsules by their bounds.
#include "engine/core/Behaviour.h"
#include "engine/nav/NavMesh.h"

namespace eng {

class Navigation;

class NavMeshSource : public Behaviour {
 public:
  ~NavMeshSource() override;
  int area = nav::kAreaWalkable;

  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;
  // Appends this object's collider triangles in world space.
  void Collect(nav::NavBuildInput& in) const;

 private:
  Navigation* service_ = nullptr;
};

// Optional: build settings for the scene's navmesh (agent size, cells).
class NavMeshSurface : public Behaviour {
 public:
  nav::NavBuildSettings settings;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
  void OnEnable() override;
  // Rebuilds the mesh now; false when nothing walkable results.
  bool BuildNavMesh();
};

}  // namespace eng
