#pragma once
// Detour side of NavMesh, shared by the mesh queries and the agent simulation.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/nav/NavMesh.h"

namespace eng::nav {

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;  // not thread-safe: one caller at a time
  NavBuildSettings settings;
  int polygons = 0;
  int vertices = 0;
  int links = 0;
  Bounds bounds;
  std::vector<OffMeshLinkDesc> linkDescs;
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

// A filter that takes the polygons whose area bit is in the mask.
inline dtQueryFilter MakeFilter(uint32_t areaMask) {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFFu));
  f.setExcludeFlags(0);
  return f;
}

inline const float* V(const Vector3& v) { return &v.x; }

// Detour's nearest polygon, asked first of a narrow box (the same height, a hundredth of a
// metre across) and of the whole box only when that does not settle it. Detour takes the
// first polygon, in its tree's order, at the least "distance", where a point over a
// polygon and within climbing height of it is at distance 0. Every such polygon lies
// under the point, so inside the narrow box too, in the same order: when the narrow box's
// answer is over its polygon at distance 0, it is the whole box's answer.
inline dtStatus FindNearestPoly(const dtNavMeshQuery* q, const float* center, const float* halfExtents,
                                const dtQueryFilter* filter, dtPolyRef* ref, float* point) {
  constexpr float kNarrow = 0.01f;
  if (halfExtents[0] > kNarrow && halfExtents[2] > kNarrow) {
    const float narrow[3] = {kNarrow, halfExtents[1], kNarrow};
    dtPolyRef r = 0;
    float p[3];
    bool over = false;
    if (dtStatusSucceed(q->findNearestPoly(center, narrow, filter, &r, p, &over)) && r && over) {
      const dtMeshTile* tile = nullptr;
      const dtPoly* poly = nullptr;
      q->getAttachedNavMesh()->getTileAndPolyByRefUnsafe(r, &tile, &poly);
      const float d = std::fabs(center[1] - p[1]) - tile->header->walkableClimb;  // as Detour measures it
      if (!(d > 0)) {
        *ref = r;
        for (int i = 0; i < 3; ++i) point[i] = p[i];
        return DT_SUCCESS;
      }
    }
  }
  return q->findNearestPoly(center, halfExtents, filter, ref, point);
}

}  // namespace eng::nav
