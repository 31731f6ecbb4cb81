#pragma once
// Detour side of NavMesh, shared by the mesh queries and the agent simulation.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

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

}  // namespace eng::nav
