// Projection in the host's conventions: +X right, +Y up, +Z forward, positive yaw turns +Z
// toward +X, screen origin at the bottom left.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace eng {
namespace {

// On the 800 by 400 screen the centre is (400, 200) and the aspect ratio is 2; the field of view
// of 60 degrees is vertical, so it reaches 30 degrees up and down.
struct CameraFixture : ::testing::Test {
  test::TestWorld tw{{}, [](World& w) { RegisterRenderModule(w); }};
  Camera* cam = nullptr;
  void SetUp() override {
    tw.platform().SetScreenSize({800, 400});
    auto* go = tw->CreateGameObject("Camera");
    cam = go->AddComponent<Camera>();
    cam->fieldOfView = 60;
  }
};

TEST_F(CameraFixture, AxesLandWhereTheConventionsSay) {
  struct Case {
    const char* what;
    Vector3 euler, point;
    int sx, sy;   // -1 left/below centre, 0 on it, +1 right/above
    bool front;
  };
  // In the pitch 30 row the point is 5 ahead and 5 * tan(30°) = 5 * 0.57735 down, exactly on the
  // tilted view axis, so it must land on the centre.
  const Case cases[] = {
      {"+Z ahead of an unrotated camera", {0, 0, 0}, {0, 0, 5}, 0, 0, true},
      {"+X on the right", {0, 0, 0}, {1, 0, 5}, 1, 0, true},
      {"+Y above", {0, 0, 0}, {0, 1, 5}, 0, 1, true},
      {"-Z behind", {0, 0, 0}, {0, 0, -5}, 0, 0, false},
      {"yaw 90 looks along +X", {0, 90, 0}, {5, 0, 0}, 0, 0, true},
      {"yaw 90 puts +Z on the left", {0, 90, 0}, {5, 0, 1}, -1, 0, true},
      {"yaw 90 puts -Z on the right", {0, 90, 0}, {5, 0, -1}, 1, 0, true},
      {"pitch 30 (positive X) looks down", {30, 0, 0}, {0, -5 * 0.57735f, 5}, 0, 0, true},
      {"pitched down, the horizon is above centre", {30, 0, 0}, {0, 0, 50}, 0, 1, true},
  };
  for (const Case& c : cases) {
    cam->transform()->SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(c.euler));
    Vector3 s = cam->WorldToScreenPoint(c.point);
    // A point within one pixel of the middle counts as centred, which absorbs rounding in the
    // rotations.
    auto side = [](float v, float mid) { return std::fabs(v - mid) < 1.0f ? 0 : (v > mid ? 1 : -1); };
    EXPECT_EQ(c.front, s.z > 0) << c.what;
    // The sign of s.z tells front from behind. For a point behind the camera the screen position
    // means nothing, so its sx and sy aren't compared.
    if (!c.front) continue;
    EXPECT_EQ(c.sx, side(s.x, 400)) << c.what << " x=" << s.x;
    EXPECT_EQ(c.sy, side(s.y, 200)) << c.what << " y=" << s.y;
  }
}

TEST_F(CameraFixture, ScreenPointsRoundTripAndRaysPassThroughThem) {
  cam->transform()->SetPositionAndRotation({3, 4, -2}, Quaternion::Euler(20, -35, 0));
  for (Vector3 p : {Vector3{0, 0, 0}, Vector3{5, 1, 7}, Vector3{-2, 3, 1}}) {
    // The z of the screen point carries the depth, and that is what lets ScreenToWorldPoint
    // recover the one world point among all those behind the pixel.
    Vector3 s = cam->WorldToScreenPoint(p);
    Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
    EXPECT_NEAR(back.z, p.z, 1e-3f);
    Vector3 o, d;
    cam->ScreenPointToRay({s.x, s.y}, &o, &d);
    Vector3 toP = (p - o).normalized();
    // For two unit vectors a dot product above 0.9999 means that they differ by less than about
    // 0.8 degrees.
    EXPECT_GT(Vector3::Dot(toP, d), 0.9999f);
  }
  // A screen corner lies on the edge of the field of view.
  Vector3 top = cam->ScreenToWorldPoint({400, 400, 10});
  // Undoing the camera's position and rotation gives the point in camera space. The pixel is in
  // the middle column on the top edge, so it must rise at half the field of view, 30 degrees.
  Vector3 local = Quaternion::Inverse(cam->transform()->rotation()) * (top - cam->transform()->position());
  EXPECT_NEAR(std::atan2(local.y, local.z) * Mathf::Rad2Deg, 30.0f, 0.01f);
}

TEST(Projection, MapsNearAndFarToTheGlDepthRange) {
  Matrix4x4 p = Camera::Perspective(60, 2.0f, 0.5f, 100.0f);
  // The depth is only comparable after the divide by w. Camera space has +Z forward here, so the
  // planes are at positive z.
  auto depth = [&](float z) {
    Vector4 c = p.Multiply({0, 0, z, 1});
    return c.z / c.w;
  };
  EXPECT_NEAR(depth(0.5f), -1.0f, 1e-5f);
  EXPECT_NEAR(depth(100.0f), 1.0f, 1e-4f);
  EXPECT_LT(depth(10.0f), depth(20.0f));
  // Wider than tall: the same offset moves x half as much as y in clip space.
  Vector4 c = p.Multiply({1, 1, 10, 1});
  EXPECT_NEAR(c.x / c.y, 0.5f, 1e-5f);
  // The size 5 is half the height, and the aspect ratio 2 makes half the width 10. So (10, 5) on
  // the near plane is the corner (1, 1, -1), without a divide by w.
  Matrix4x4 o = Camera::Orthographic(5, 2.0f, 0.5f, 100.0f);
  Vector4 e = o.Multiply({10, 5, 0.5f, 1});
  EXPECT_NEAR(e.x, 1.0f, 1e-5f);
  EXPECT_NEAR(e.y, 1.0f, 1e-5f);
  EXPECT_NEAR(e.z, -1.0f, 1e-5f);
}

TEST_F(CameraFixture, MainCameraIsTheTaggedOneElseTheLowestDepth) {
  auto* other = tw->CreateGameObject("Other")->AddComponent<Camera>();
  other->depth = -1;
  EXPECT_EQ(Camera::main(tw.world()), other);
  // The tag outranks depth: cam wins although other has the lower one. Once cam is inactive it no
  // longer counts, and the choice falls back to depth.
  cam->isMain = true;
  EXPECT_EQ(Camera::main(tw.world()), cam);
  cam->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(tw.world()), other);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(Culling, KeepsWhatTheCameraCanSeeAndDropsTheRest) {
  // View first, then projection: the product takes world points straight to clip space.
  Matrix4x4 vp = Camera::Perspective(60, 16.0f / 9.0f, 0.3f, 100.0f) *
                 Camera::ViewMatrix({0, 2, -10}, Quaternion::Euler(10, 0, 0));
  struct Case {
    const char* what;
    Bounds b;
    bool visible;
  };
  // The second triple is the half size. A box at x = 60 with half width 55 begins at x = 5, inside
  // the view, which reaches roughly 10 to the side at that distance; with half width 1 it begins
  // at 59.
  const Case cases[] = {
      {"straight ahead", {{0, 0, 0}, {1, 1, 1}}, true},
      {"behind the camera", {{0, 2, -20}, {1, 1, 1}}, false},
      {"far off to the right", {{60, 0, 0}, {1, 1, 1}}, false},
      {"off to the right but wide enough to reach in", {{60, 0, 0}, {55, 1, 1}}, true},
      {"beyond the far plane", {{0, 0, 150}, {1, 1, 1}}, false},
      {"straddling the near plane", {{0, 2, -10}, {0.5f, 0.5f, 0.5f}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Graphics::InFrustum(vp, c.b), c.visible) << c.what;
}

TEST(Sorting, BlendedThingsDrawFarthestFirstAndTiesKeepTheirOrder) {
  // The result holds indices, not depths. The two 5.0 entries keep their order as 1 and 3,
  // followed by 3.0 at 2, 1.0 at 0 and -2.0 at 4.
  EXPECT_EQ(Graphics::BackToFront({1.0f, 5.0f, 3.0f, 5.0f, -2.0f}), (std::vector<size_t>{1, 3, 2, 0, 4}));
  EXPECT_TRUE(Graphics::BackToFront({}).empty());
}

}  // namespace
}  // namespace eng
