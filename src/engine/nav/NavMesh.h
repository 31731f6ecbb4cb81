#pragma once
// A navigation mesh built with Recast from marked triangles, and the queries on it
// (nearest point, paths as corner lists, raycast along the surface). Detour stays inside
// the .cpp files.
//
// Areas: an area index 0..15; area 0 is "Walkable", 1 "Not Walkable" (never on the mesh),
// 2 "Jump" (the default for off-mesh links). An area mask has bit i for area i, so the
// walkable floor is area mask 1. Every polygon carries the flag bit of its area, which is
// what Detour's default filter (all flags included) accepts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng::nav {

constexpr int kAreaWalkable = 0;
constexpr int kAreaNotWalkable = 1;
constexpr int kAreaJump = 2;
constexpr uint32_t kAllAreas = 0xFFFFFFFFu;

struct NavBuildSettings {
  float cellSize = 0.1f;
  float cellHeight = 0.1f;
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentMaxClimb = 0.3f;
  float agentMaxSlope = 45.0f;  // degrees
  float regionMinSize = 8;      // cells (side of a square)
  float regionMergeSize = 20;   // cells
  float edgeMaxLength = 12;     // world units
  float edgeMaxError = 1.3f;    // cells
  int vertsPerPoly = 6;
  float detailSampleDistance = 6;  // cells
  float detailSampleMaxError = 1;  // cells of height
  // Recast's span filters (off by default, as in the peer engine's baker).
  bool filterLowHangingObstacles = false;
  bool filterLedgeSpans = false;
  bool filterWalkableLowHeightSpans = false;
};

struct OffMeshLinkDesc {
  Vector3 start;
  Vector3 end;
  float radius = 0.5f;
  bool bidirectional = true;
  int area = kAreaJump;
  uint32_t userId = 0;
};

// Triangles in world space; each has an area (kAreaNotWalkable marks solid obstacles:
// they block the mesh but are never walked on).
struct NavBuildInput {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  std::vector<uint8_t> areas;  // one per triangle
  std::vector<OffMeshLinkDesc> links;

  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area);
  // An oriented box given by its centre, rotation and full size.
  void AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& size, int area);
};

struct NavBuildStats {
  double milliseconds = 0;
  int polygons = 0;
  int vertices = 0;
  int detailTriangles = 0;
};

enum class PathStatus { Complete, Partial, Invalid };

// Flags of a path corner.
enum CornerFlags : uint8_t { kCornerStart = 1, kCornerEnd = 2, kCornerOffMeshLink = 4 };

class NavMesh {
 public:
  // Null (and *error set) when nothing walkable results or Recast fails.
  static std::shared_ptr<NavMesh> Build(const NavBuildInput& input, const NavBuildSettings& settings,
                                        std::string* error = nullptr, NavBuildStats* stats = nullptr);
  ~NavMesh();

  // Nearest mesh point within maxDistance of p on the areas of the mask.
  bool SamplePosition(const Vector3& p, float maxDistance, uint32_t areaMask, Vector3* out) const;
  // Nearest mesh point in a box of the given half extents around p.
  bool ClosestPoint(const Vector3& p, const Vector3& halfExtents, uint32_t areaMask, Vector3* out) const;
  // Corners from start to end (both snapped to the mesh first). Partial when the end
  // cannot be reached (the path ends at the nearest reachable point).
  // With `everyCrossing`, a point is added wherever the path crosses a polygon edge too.
  PathStatus CalculatePath(const Vector3& start, const Vector3& end, uint32_t areaMask, std::vector<Vector3>& corners,
                           std::vector<uint8_t>* cornerFlags = nullptr, bool everyCrossing = false) const;
  // Walks the surface from start towards end; false with *hit set at the first edge met.
  bool Raycast(const Vector3& start, const Vector3& end, uint32_t areaMask, Vector3* hit) const;

  // Box around every polygon of the mesh (links included).
  Bounds bounds() const;
  int polygonCount() const;
  int vertexCount() const;
  int linkCount() const;
  const NavBuildSettings& settings() const;
  // Polygon outlines and links as line segments, for the debug view.
  void CollectDebugLines(std::vector<std::pair<Vector3, Vector3>>& out) const;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  NavMesh();
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::nav
