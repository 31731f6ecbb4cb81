// The nearest-polygon query the mesh queries and the agents use (a narrow box first, the
// whole box when that does not settle it) answers exactly as Detour's own query over the
// whole box: the same polygon and the same point, to the bit, on a mesh with a floor, a
// step within climbing height, a platform above it, obstacles and a ramp, for points on,
// over, under, beside and far from the mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMesh_local.h"

using namespace eng;

TEST(NearestPoly, NarrowFirstAnswersAsTheWholeBox) {
  nav::NavBuildInput in;
  const Quaternion flat = Quaternion::identity();
  in.AddBox({10, -0.1f, 10}, flat, {20, 0.2f, 20}, nav::kAreaWalkable);        // floor
  in.AddBox({4, 0.1f, 4}, flat, {3, 0.2f, 3}, nav::kAreaWalkable);              // a step of 0.2
  in.AddBox({14, 1.4f, 14}, flat, {5, 0.2f, 5}, nav::kAreaWalkable);            // a platform
  in.AddBox({14, 0.5f, 14}, flat, {1, 1, 1}, nav::kAreaNotWalkable);            // its pillar
  in.AddBox({8, 0.5f, 14}, flat, {2, 1, 2}, nav::kAreaNotWalkable);             // a crate
  in.AddBox({16, 0.4f, 5}, Quaternion::Euler(15, 0, 0), {3, 0.2f, 6}, nav::kAreaWalkable);  // a ramp
  std::string err;
  auto mesh = nav::NavMesh::Build(in, nav::NavBuildSettings{}, &err);
  ASSERT_TRUE(mesh) << err;
  const dtNavMeshQuery* q = mesh->impl().query;
  const dtQueryFilter f = nav::MakeFilter(nav::kAllAreas);

  std::mt19937 rng(20261225);
  auto U = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  const float extents[][3] = {{2, 4, 2}, {0.5f, 0.5f, 0.5f}, {0.3f, 2, 0.3f}, {0.005f, 4, 0.005f}};
  int settledNarrow = 0, wholeBox = 0, found = 0;
  for (int i = 0; i < 4000; ++i) {
    const float c[3] = {U(-3, 23), i % 3 == 0 ? U(-0.5f, 0.5f) : U(-2, 4), U(-3, 23)};
    const float* ext = extents[i % 4];
    dtPolyRef want = 0, got = 0;
    float wantPt[3] = {-1, -1, -1}, gotPt[3] = {-1, -1, -1};
    bool over = false;
    q->findNearestPoly(c, ext, &f, &want, wantPt, &over);
    nav::FindNearestPoly(q, c, ext, &f, &got, gotPt);
    SCOPED_TRACE(testing::Message() << "point " << c[0] << ", " << c[1] << ", " << c[2] << " box " << ext[0]);
    ASSERT_EQ(got, want);
    ASSERT_EQ(std::memcmp(gotPt, wantPt, sizeof gotPt), 0);
    if (want) ++found;
    const bool narrowAsked = ext[0] > 0.01f && ext[2] > 0.01f;
    if (narrowAsked && want && over && std::fabs(c[1] - wantPt[1]) <= mesh->settings().agentMaxClimb) ++settledNarrow;
    else ++wholeBox;
  }
  // Both ways through the query are taken often enough to mean something.
  EXPECT_GT(settledNarrow, 300);
  EXPECT_GT(wholeBox, 600);
  EXPECT_GT(found, 2000);
}
