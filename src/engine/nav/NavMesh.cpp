/*
 * Turns triangles and off-mesh links into a Detour navmesh and answers queries on it. Build runs
 * the Recast stages in order, each feeding the next: heightfield, compact heightfield, regions,
 * contours, polygons, detail mesh; Detour then packs the result into a single tile. The mesh, its
 * query object and the summary numbers live in Impl, which the queries share. Point lookups, paths
 * and raycasts first snap their input to a polygon allowed by the area mask, and their results
 * depend on that snap succeeding.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/nav/NavMesh_local.h"

namespace eng::nav {

// Keeps the rule Build checks: three indices and exactly one area per triangle.
void NavBuildInput::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area) {
  int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.insert(indices.end(), {base, base + 1, base + 2});
  areas.push_back(static_cast<uint8_t>(area));
}

// Adds 8 shared corners and 12 triangles, with one area entry for each triangle.
void NavBuildInput::AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& size, int area) {
  int base = static_cast<int>(vertices.size());
  Vector3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: bit 0 is +x, bit 1 is +y, bit 2 is +z. Corner 5 (binary
    // 101) is therefore +x, -y, +z. The face table relies on this numbering.
    Vector3 l{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    vertices.push_back(center + rotation * l);
  }
  // Faces wound so that cross(b - a, c - a) points out of the box.
  static const int kFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    // Splits the quad along its first diagonal into corners 0, 1, 2 and 0, 2, 3, which keeps the
    // winding of the face for both halves.
    indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
    areas.push_back(static_cast<uint8_t>(area));
    areas.push_back(static_cast<uint8_t>(area));
  }
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

namespace {
// Wraps Recast's free functions as deleters, so every early return in Build releases what the
// earlier stages allocated. The function is a template argument, so the pointer carries no extra
// state.
template <class T, void (*F)(T*)>
struct Freer {
  void operator()(T* p) const { F(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Callers may pass a null `error` when they do not want the text.
bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}
}  // namespace

// Returns null with a message in `error` on failure; `stats` is filled only on success.
std::shared_ptr<NavMesh> NavMesh::Build(const NavBuildInput& in, const NavBuildSettings& s, std::string* error,
                                        NavBuildStats* stats) {
  auto t0 = std::chrono::steady_clock::now();
  const int nv = static_cast<int>(in.vertices.size());
  const int nt = static_cast<int>(in.indices.size() / 3);
  if (nv == 0 || nt == 0 || in.areas.size() != static_cast<size_t>(nt)) {
    Fail(error, "navmesh: no geometry (or one area per triangle missing)");
    return nullptr;
  }
  rcContext ctx(false);
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Recast counts in cells, and the rounding goes to the cautious side: height and radius up,
  // climb down. With cells of 0.25, a height of 1.9 becomes 8 cells (7.6 rounded up) and a climb
  // of 0.4 becomes 1 (1.6 rounded down).
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The region settings are side lengths in cells while Recast wants areas, so a size of 8 means
  // 64 cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  // Detour polygons have a fixed vertex capacity, so a larger setting is cut to it.
  cfg.maxVertsPerPoly = std::min(s.vertsPerPoly, DT_VERTS_PER_POLYGON);
  // Sampling distances under 0.9 cells become 0, which turns off the extra height samples in the
  // detail mesh.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  // Passes the vertex array as plain floats, which requires Vector3 to be exactly three packed
  // floats. The empty case was refused above, so element 0 exists.
  const float* verts = &in.vertices[0].x;
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  // The bounds grow to hold both ends of each link. Detour drops a link whose start lies outside
  // the tile, which could happen to one that starts beyond the geometry.
  for (const auto& l : in.links)
    for (const Vector3* p : {&l.start, &l.end})
      for (int i = 0; i < 3; ++i) {
        cfg.bmin[i] = std::min(cfg.bmin[i], (*p)[i]);
        cfg.bmax[i] = std::max(cfg.bmax[i], (*p)[i]);
      }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Walkable triangles get Recast area (area + 1) where their slope allows; solid ones 0.
  const float walkableThr = std::cos(cfg.walkableSlopeAngle / 180.0f * 3.14159265f);
  std::vector<unsigned char> triAreas(static_cast<size_t>(nt), RC_NULL_AREA);
  for (int i = 0; i < nt; ++i) {
    int a = in.areas[static_cast<size_t>(i)];
    // Such triangles keep RC_NULL_AREA but are still rasterized, so they block space without being
    // walkable.
    if (a == kAreaNotWalkable || a > 15) continue;
    const Vector3& v0 = in.vertices[static_cast<size_t>(in.indices[3 * i])];
    const Vector3& v1 = in.vertices[static_cast<size_t>(in.indices[3 * i + 1])];
    const Vector3& v2 = in.vertices[static_cast<size_t>(in.indices[3 * i + 2])];
    // The slope test compares the normal's vertical part with the cosine of the limit. At a limit
    // of 45 degrees that is about 0.707: a 30 degree ramp (0.866) passes, a 60 degree one (0.5)
    // stays solid.
    Vector3 n = Vector3::Cross(v1 - v0, v2 - v0).normalized();
    // Either winding: meshes authored for either handedness stay walkable.
    if (std::fabs(n.y) > walkableThr) triAreas[static_cast<size_t>(i)] = static_cast<unsigned char>(a + 1);
  }

  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    Fail(error, "navmesh: could not create the heightfield");
    return nullptr;
  }
  if (!rcRasterizeTriangles(&ctx, verts, nv, in.indices.data(), triAreas.data(), nt, *solid, cfg.walkableClimb)) {
    Fail(error, "navmesh: rasterization failed");
    return nullptr;
  }
  // The order matters: this filter can make spans walkable again, and the next two must still be
  // able to reject them for ledges or low headroom.
  if (s.filterLowHangingObstacles) rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  if (s.filterLedgeSpans) rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  if (s.filterWalkableLowHeightSpans) rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Compact chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    Fail(error, "navmesh: could not build the compact heightfield");
    return nullptr;
  }
  // The compact heightfield holds its own data, so the large source field can go before the
  // remaining stages allocate theirs.
  solid.reset();
  // Erosion pulls the walkable area back from walls and edges by the agent radius, so a path for
  // the agent's centre leaves room for its body. Regions are grown from the distance field, which
  // must therefore be built first.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    Fail(error, "navmesh: region building failed");
    return nullptr;
  }
  Contours cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    Fail(error, "navmesh: contour building failed");
    return nullptr;
  }
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    Fail(error, "navmesh: polygon mesh building failed");
    return nullptr;
  }
  Detail dmesh(rcAllocPolyMeshDetail());
  // Takes surface heights from the compact heightfield, which is why that is released only after
  // this call.
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    Fail(error, "navmesh: detail mesh building failed");
    return nullptr;
  }
  chf.reset();
  cset.reset();
  // Caught here to give a clear reason; Detour would also refuse a mesh without polygons, but
  // without saying why.
  if (pmesh->npolys == 0) {
    Fail(error, "navmesh: nothing walkable");
    return nullptr;
  }
  // Back from Recast areas to ours; the flag bit of the area is what filters test.
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Undoes the +1 that kept our area 0 apart from Recast's null area. Area 2 was stored as 3,
    // comes back as 2 and gets flag 4.
    int a = pmesh->areas[i] > 0 ? pmesh->areas[i] - 1 : kAreaNotWalkable;
    pmesh->areas[i] = static_cast<unsigned char>(a);
    pmesh->flags[i] = static_cast<unsigned short>(1u << a);
  }

  std::vector<float> lv;
  std::vector<float> lr;
  std::vector<unsigned char> ld, la;
  std::vector<unsigned short> lf;
  std::vector<unsigned int> lu;
  for (const auto& l : in.links) {
    // These arrays run in parallel: entry i of each belongs to link i, with six floats per link in
    // the vertex array.
    lv.insert(lv.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    lr.push_back(l.radius);
    ld.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    // An area outside the range is clamped here, while a triangle with an area above 15 is treated
    // as solid. Either way the shift below fits in 16 bits.
    int a = std::clamp(l.area, 0, 15);
    la.push_back(static_cast<unsigned char>(a));
    lf.push_back(static_cast<unsigned short>(1u << a));
    lu.push_back(l.userId);
  }

  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof(p));
  // The parameters only point into pmesh, dmesh and the link arrays, so all of them must stay
  // alive until dtCreateNavMeshData has copied their contents.
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // Without links the fields keep their zeros from the memset, and a count of 0 tells Detour there
  // are none.
  if (!in.links.empty()) {
    p.offMeshConVerts = lv.data();
    p.offMeshConRad = lr.data();
    p.offMeshConDir = ld.data();
    p.offMeshConAreas = la.data();
    p.offMeshConFlags = lf.data();
    p.offMeshConUserID = lu.data();
    p.offMeshConCount = static_cast<int>(in.links.size());
  }
  // Detour takes these in world units, unlike the cell counts given to Recast.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
    Fail(error, "navmesh: Detour could not pack the mesh");
    return nullptr;
  }
  std::shared_ptr<NavMesh> out(new NavMesh());
  Impl& im = *out->impl_;
  im.mesh = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds. Until then it is ours, so
  // the failure branch frees it.
  if (!im.mesh || dtStatusFailed(im.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    Fail(error, "navmesh: Detour could not load the mesh");
    return nullptr;
  }
  im.query = dtAllocNavMeshQuery();
  // 4096 is the number of search nodes. A search that runs out of them ends with a partial path
  // rather than growing.
  if (!im.query || dtStatusFailed(im.query->init(im.mesh, 4096))) {
    Fail(error, "navmesh: Detour query init failed");
    return nullptr;
  }
  im.settings = s;
  im.polygons = pmesh->npolys;
  im.vertices = pmesh->nverts;
  im.linkDescs = in.links;
  // The cast selects the const overload of getTile, since the non-const one is private in Detour.
  // The whole mesh is in tile 0.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(im.mesh)->getTile(0);
  // Counts the links Detour kept, which can be fewer than were passed in.
  im.links = tile && tile->header ? tile->header->offMeshConCount : 0;
  if (tile && tile->header) {
    const float* lo = tile->header->bmin;
    const float* hi = tile->header->bmax;
    im.bounds.center = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    im.bounds.extents = {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
  }
  if (stats) {
    stats->milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    stats->polygons = pmesh->npolys;
    stats->vertices = pmesh->nverts;
    stats->detailTriangles = dmesh->ntris;
  }
  return out;
}

// `out` may be null when only the yes or no matters, and it is left alone on failure.
bool NavMesh::ClosestPoint(const Vector3& p, const Vector3& ext, uint32_t mask, Vector3* out) const {
  dtQueryFilter f = MakeFilter(mask);
  dtPolyRef ref = 0;
  float pt[3];
  // A lookup can succeed and still find no polygon, which shows as a zero reference, so both are
  // tested.
  if (dtStatusFailed(FindNearestPoly(impl_->query, V(p), V(ext), &f, &ref, pt)) || !ref) return false;
  if (out) *out = {pt[0], pt[1], pt[2]};
  return true;
}

bool NavMesh::SamplePosition(const Vector3& p, float maxDistance, uint32_t mask, Vector3* out) const {
  // Also refuses NaN, which a plain `<= 0` test would let through.
  if (!(maxDistance > 0)) return false;
  Vector3 q;
  if (!ClosestPoint(p, {maxDistance, maxDistance, maxDistance}, mask, &q)) return false;
  // The search covers a box, so its corners reach past maxDistance. With a limit of 2, a point off
  // by 1.5 in x and z has a squared distance of 4.5, more than 4, and is rejected.
  if ((q - p).sqrMagnitude() > maxDistance * maxDistance) return false;
  if (out) *out = q;
  return true;
}

// Works in two steps: findPath gives the corridor of polygons, then findStraightPath pulls a line
// tight through it to get the corners.
PathStatus NavMesh::CalculatePath(const Vector3& start, const Vector3& end, uint32_t mask,
                                  std::vector<Vector3>& corners, std::vector<uint8_t>* cornerFlags,
                                  bool everyCrossing) const {
  // Cleared before anything can fail, so an Invalid result never leaves corners from an earlier
  // call.
  corners.clear();
  if (cornerFlags) cornerFlags->clear();
  dtNavMeshQuery* q = impl_->query;
  dtQueryFilter f = MakeFilter(mask);
  const float ext[3] = {2, 4, 2};
  dtPolyRef sref = 0, eref = 0;
  float sp[3], ep[3];
  FindNearestPoly(q, V(start), ext, &f, &sref, sp);
  FindNearestPoly(q, V(end), ext, &f, &eref, ep);
  if (!sref || !eref) return PathStatus::Invalid;
  constexpr int kMaxPolys = 512;
  dtPolyRef polys[kMaxPolys];
  int npolys = 0;
  dtStatus st = q->findPath(sref, eref, sp, ep, &f, polys, &npolys, kMaxPolys);
  if (dtStatusFailed(st) || npolys == 0) return PathStatus::Invalid;
  // The corridor ends short of the goal when the goal cannot be reached or the path needs more
  // than 512 polygons. Both are reported as Partial.
  bool partial = polys[npolys - 1] != eref || dtStatusDetail(st, DT_PARTIAL_RESULT);
  float target[3] = {ep[0], ep[1], ep[2]};
  // The straight path has to end inside the corridor, so for a short one the goal is replaced by
  // the nearest point on its last polygon.
  if (polys[npolys - 1] != eref) q->closestPointOnPoly(polys[npolys - 1], ep, target, nullptr);
  constexpr int kMaxCorners = 256;
  float pts[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  int n = 0;
  // With everyCrossing a corner is also added at each polygon edge crossed, not only where the
  // path bends.
  q->findStraightPath(sp, target, polys, npolys, pts, flags, nullptr, &n, kMaxCorners,
                      everyCrossing ? DT_STRAIGHTPATH_ALL_CROSSINGS : 0);
  corners.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    corners.push_back({pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]});
    // Kept in step with `corners`, one entry each, and translated to our own bits so callers need
    // no Detour headers.
    if (cornerFlags) {
      uint8_t cf = 0;
      if (flags[i] & DT_STRAIGHTPATH_START) cf |= kCornerStart;
      if (flags[i] & DT_STRAIGHTPATH_END) cf |= kCornerEnd;
      if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) cf |= kCornerOffMeshLink;
      cornerFlags->push_back(cf);
    }
  }
  return partial ? PathStatus::Partial : PathStatus::Complete;
}

// True means the way along the surface is clear. False means a boundary was hit or the start is
// not on the mesh; in the latter case `hit` is the unchanged start.
bool NavMesh::Raycast(const Vector3& start, const Vector3& end, uint32_t mask, Vector3* hit) const {
  dtNavMeshQuery* q = impl_->query;
  dtQueryFilter f = MakeFilter(mask);
  const float ext[3] = {2, 4, 2};
  dtPolyRef sref = 0;
  float sp[3];
  FindNearestPoly(q, V(start), ext, &f, &sref, sp);
  if (!sref) {
    if (hit) *hit = start;
    return false;
  }
  float t = 0, n[3];
  dtPolyRef path[256];
  int np = 0;
  q->raycast(sref, sp, V(end), &f, &t, n, path, &np, 256);
  if (t > 1.0f) return true;  // FLT_MAX: reached the end
  // t is the fraction travelled from the snapped start: 0.25 on a line from x = 0 to x = 10 gives
  // x = 2.5. The height comes from that straight line too, not from the surface.
  if (hit) {
    Vector3 s{sp[0], sp[1], sp[2]};
    *hit = s + (end - s) * t;
  }
  return false;
}

Bounds NavMesh::bounds() const { return impl_->bounds; }
int NavMesh::polygonCount() const { return impl_->polygons; }
int NavMesh::vertexCount() const { return impl_->vertices; }
int NavMesh::linkCount() const { return impl_->links; }
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }

// Emits the polygon outlines, not the detail triangles. An edge shared by two polygons appears
// twice, once from each side.
void NavMesh::CollectDebugLines(std::vector<std::pair<Vector3, Vector3>>& out) const {
  const dtNavMesh* m = impl_->mesh;
  for (int t = 0; t < m->getMaxTiles(); ++t) {
    const dtMeshTile* tile = m->getTile(t);
    // Unused tile slots have no header and must be skipped before their polygon count is read.
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& p = tile->polys[i];
      const float* v = tile->verts;
      // An off-mesh connection is stored as a polygon with just two vertices, so it becomes a
      // single line between its ends.
      if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
        const float* a = &v[p.verts[0] * 3];
        const float* b = &v[p.verts[1] * 3];
        out.push_back({{a[0], a[1], a[2]}, {b[0], b[1], b[2]}});
        continue;
      }
      for (int j = 0; j < p.vertCount; ++j) {
        const float* a = &v[p.verts[j] * 3];
        // The modulo closes the outline: in a polygon of 4, vertex 3 connects back to vertex 0.
        const float* b = &v[p.verts[(j + 1) % p.vertCount] * 3];
        // The small lift keeps the lines from being hidden in the surface they lie on.
        out.push_back({{a[0], a[1] + 0.02f, a[2]}, {b[0], b[1] + 0.02f, b[2]}});
      }
    }
  }
}

}  // namespace eng::nav
