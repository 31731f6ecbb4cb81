#include <gtest/gtest.h>

#include "engine/anim/PoseBaking.h"

namespace eng {
namespace {

// A unit triangle facing +Z.
struct Tri {
  Vector3 pos[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  Vector3 nrm[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  Vector2 uv[3] = {{0, 0}, {1, 0}, {0, 1}};
  uint32_t idx[3] = {0, 1, 2};
  BakePart Part(const Matrix4x4& m) const {
    BakePart p;
    p.positions = pos;
    p.vertexCount = 3;
    p.normals = nrm;
    p.uvs = uv;
    p.indices = idx;
    p.indexCount = 3;
    p.localToWorld = m;
    return p;
  }
};

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(PoseBaking, MergesPartsAtTheirPoseIntoTheRootsSpace) {
  Tri tri;
  // Root at (10, 0, 0) turned 90° about Y; parts placed in the world.
  Vector3 rootPos{10, 0, 0};
  Quaternion rootRot = Quaternion::Euler(0, 90, 0);
  Matrix4x4 rootWorld = Matrix4x4::TRS(rootPos, rootRot, {46, 46, 46});
  Matrix4x4 partA = rootWorld * Matrix4x4::TRS({0, 0.02f, 0}, Quaternion::identity(), Vector3::one());
  Matrix4x4 partB = rootWorld * Matrix4x4::TRS({0.01f, 0, 0}, Quaternion::Euler(0, 0, 90), {1, 2, 1});
  BakedMesh m = BakePose({tri.Part(partA), tri.Part(partB)}, PoseSpaceOf(rootPos, rootRot));
  ASSERT_EQ(m.positions.size(), 6u);
  ASSERT_EQ(m.indices.size(), 6u);
  EXPECT_EQ(m.indices[3], 3u);  // the second part's indices are offset past the first
  // In root space (no root scale removed: the model's scale stays in the baked mesh).
  ExpectNear(m.positions[0], {0, 0.92f, 0});
  ExpectNear(m.positions[1], {46, 0.92f, 0});
  // Part B: rotated 90° about Z and stretched 2× along its Y before that.
  ExpectNear(m.positions[4], Vector3{0.46f, 0, 0} + Quaternion::Euler(0, 0, 90) * Vector3{46, 0, 0});
  ExpectNear(m.positions[5], Vector3{0.46f, 0, 0} + Quaternion::Euler(0, 0, 90) * Vector3{0, 92, 0});
  // Baked back through the root's pose it lands where the parts are in the world.
  Matrix4x4 back = Matrix4x4::TRS(rootPos, rootRot, Vector3::one());
  ExpectNear(back.MultiplyPoint3x4(m.positions[1]), partA.MultiplyPoint3x4(tri.pos[1]));
  for (const Vector3& n : m.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
  ExpectNear(m.normals[0], {0, 0, 1});
  EXPECT_EQ(m.uvs.size(), 6u);
  EXPECT_TRUE(m.colors.empty());
}

TEST(PoseBaking, MirroredPartsKeepTheirFacingAndBadIndicesAreDropped) {
  Tri tri;
  BakedMesh m = BakePose({tri.Part(Matrix4x4::TRS({}, Quaternion::identity(), {-1, 1, 1}))}, Matrix4x4::identity());
  ASSERT_EQ(m.indices.size(), 3u);
  EXPECT_EQ(m.indices[1], 2u);  // winding flipped with the mirror
  EXPECT_EQ(m.indices[2], 1u);
  ExpectNear(m.normals[0], {0, 0, 1});  // the normal of a mirror in X keeps its Z

  uint32_t bad[6] = {0, 1, 2, 0, 7, 1};
  BakePart p = tri.Part(Matrix4x4::identity());
  p.indices = bad;
  p.indexCount = 6;
  p.normals = nullptr;
  BakePart empty;
  m = BakePose({p, empty}, Matrix4x4::identity());
  EXPECT_EQ(m.indices.size(), 3u);
  EXPECT_TRUE(m.normals.empty());
}

}  // namespace
}  // namespace eng

#include "TestWorld.h"
#include "engine/anim/PoseBakingMesh.h"

namespace eng {
namespace {

// The after-image of a rig: only the parts that show are baked, at their current pose.
TEST(PoseBaking, BakesTheVisibleRenderersOfARig) {
  test::TestWorld tw;
  GameObject* model = tw->CreateGameObject("Model");
  model->transform()->SetPosition({5, 0, 0});
  model->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  model->transform()->SetLocalScale({2, 2, 2});
  auto box = Primitives::Box();
  auto addPart = [&](const char* name, Vector3 pos) {
    GameObject* g = tw->CreateGameObject(name, model->transform());
    g->transform()->SetLocalPosition(pos);
    MeshRenderer* r = g->AddComponent<MeshRenderer>();
    r->mesh = box;
    return r;
  };
  addPart("Body", {0, 1, 0});
  MeshRenderer* arm = addPart("Arm", {1, 1, 0});
  addPart("Hat", {0, 2, 0})->gameObject()->SetActive(false);  // a skin part not worn
  addPart("Hidden", {0, 3, 0})->visible = false;
  addPart("Off", {0, 4, 0})->set_enabled(false);
  arm->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 45));  // mid-swing

  std::shared_ptr<Mesh> baked = BakeVisibleMeshes(model->transform());
  ASSERT_TRUE(baked);
  EXPECT_EQ(baked->vertices.size(), box->vertices.size() * 2);
  EXPECT_EQ(baked->triangles.size(), box->triangles.size() * 2);
  // In the model's space with its scale: the body box centre sits at (0, 2, 0).
  Vector3 sum{};
  for (size_t i = 0; i < box->vertices.size(); ++i) sum += baked->vertices[i];
  Vector3 centre = sum / static_cast<float>(box->vertices.size());
  EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
  EXPECT_NEAR(centre.y, 2.0f, 1e-4f);
  EXPECT_NEAR(centre.z, 0.0f, 1e-4f);
  // Placed at the model's position and rotation with scale 1, the arm lands where it is.
  Matrix4x4 place = Matrix4x4::TRS(model->transform()->position(), model->transform()->rotation(), Vector3::one());
  size_t a0 = box->vertices.size();
  Vector3 world = place.MultiplyPoint3x4(baked->vertices[a0]);
  Vector3 expected = arm->transform()->TransformPoint(box->vertices[0]);
  EXPECT_NEAR(world.x, expected.x, 1e-3f);
  EXPECT_NEAR(world.y, expected.y, 1e-3f);
  EXPECT_NEAR(world.z, expected.z, 1e-3f);
}

}  // namespace
}  // namespace eng
