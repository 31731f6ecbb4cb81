#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace eng;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, YawTurnsForwardTowardRightAndEulerRoundTrips) {
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(0, 30, 0) * Vector3::forward(),
             {std::sin(30 * Mathf::Deg2Rad), 0, std::cos(30 * Mathf::Deg2Rad)});
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());  // pitch down
  // Z is applied first, then X, then Y.
  Quaternion q = Quaternion::Euler(30, 40, 50);
  Quaternion byHand = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                      Quaternion::AngleAxis(50, Vector3::forward());
  ExpectNear(q * Vector3(1, 2, 3), byHand * Vector3(1, 2, 3));
  for (Vector3 e : {Vector3(30, 40, 50), Vector3(350, 10, 0), Vector3(0, 270, 0), Vector3(80, 200, 300)}) {
    Vector3 back = Quaternion::Euler(e).eulerAngles();
    ExpectNear(Quaternion::Euler(back) * Vector3(1, 2, 3), Quaternion::Euler(e) * Vector3(1, 2, 3));
  }
  ExpectNear(Quaternion::LookRotation({1, 0, 1}) * Vector3::forward(), Vector3(1, 0, 1).normalized());
  EXPECT_NEAR(Quaternion::LookRotation({1, 0, 0}).eulerAngles().y, 90, 1e-3f);
}

TEST(Math, SignedAngles) {
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90, 1e-4f);  // counter-clockwise positive
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-4f);  // clockwise from above
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-4f);
}

TEST(Math, TransformHierarchyWorldPoseAndReparenting) {
  test::TestWorld tw;
  Transform* p = tw->CreateGameObject("P")->transform();
  Transform* c = tw->CreateGameObject("C", p)->transform();
  p->SetPosition({10, 0, 0});
  p->SetEulerAngles({0, 90, 0});
  p->SetLocalScale({2, 2, 2});
  c->SetLocalPosition({0, 0, 1});
  ExpectNear(c->position(), {12, 0, 0});
  ExpectNear(c->forward(), Vector3::right());
  uint64_t v = c->version();
  p->SetPosition({11, 0, 0});
  EXPECT_NE(c->version(), v);  // moving a parent moves the child's pose
  ExpectNear(p->InverseTransformPoint(c->position()), {0, 0, 1});
  c->SetParent(nullptr, true);  // keeps the world pose
  ExpectNear(c->position(), {13, 0, 0});
  ExpectNear(c->lossyScale(), {2, 2, 2});
  c->SetParent(p, false);  // keeps the local pose
  ExpectNear(c->localPosition(), {13, 0, 0});
  EXPECT_FALSE(p->SetParent(c));  // no cycles
  Transform* d = tw->CreateGameObject("D", p)->transform();
  d->SetSiblingIndex(0);
  EXPECT_EQ(p->GetChild(0), d);
  EXPECT_EQ(c->GetSiblingIndex(), 1);
  d->gameObject()->set_name("Dee");
  EXPECT_EQ(p->Find("Dee"), d);
}

TEST(Math, ABatchOfBoneWritesMarksEachChangedSubtreeOnceAndSkipsUnchangedValues) {
  // A chain root > spine > arm > hand, and a leg beside the spine.
  test::TestWorld tw;
  Transform* root = tw->CreateGameObject("Root")->transform();
  Transform* spine = tw->CreateGameObject("Spine", root)->transform();
  Transform* arm = tw->CreateGameObject("Arm", spine)->transform();
  Transform* hand = tw->CreateGameObject("Hand", arm)->transform();
  Transform* leg = tw->CreateGameObject("Leg", root)->transform();
  spine->SetLocalPosition({0, 1, 0});
  arm->SetLocalPosition({1, 0, 0});
  hand->SetLocalPosition({1, 0, 0});
  ExpectNear(hand->position(), {2, 1, 0});
  const uint64_t r0 = root->version(), s0 = spine->version(), a0 = arm->version(), h0 = hand->version(),
                 l0 = leg->version();

  TransformBatch batch;
  batch.SetLocalRotation(spine, Quaternion::Euler(0, 90, 0));
  batch.SetLocalPosition(arm, {1, 0, 0});  // the value it has: no change
  batch.SetLocalScale(hand, {2, 2, 2});
  batch.Commit();
  EXPECT_EQ(root->version(), r0);
  EXPECT_EQ(leg->version(), l0);
  EXPECT_NE(spine->version(), s0);
  EXPECT_NE(arm->version(), a0);
  EXPECT_NE(hand->version(), h0);
  // One new version for the whole changed subtree, however many of its bones were written.
  EXPECT_EQ(arm->version(), spine->version());
  EXPECT_EQ(hand->version(), spine->version());
  // World poses follow, as after the single writes.
  ExpectNear(hand->position(), {0, 1, -2});
  ExpectNear(hand->lossyScale(), {2, 2, 2});

  // Writing every bone its current value changes nothing at all.
  const uint64_t s1 = spine->version();
  batch.SetLocalRotation(spine, spine->localRotation());
  batch.SetLocalPosition(hand, hand->localPosition());
  batch.Commit();
  EXPECT_EQ(spine->version(), s1);
  EXPECT_EQ(hand->version(), s1);
  // A sign flip of zero is a change (bit for bit), as a single write would make it.
  batch.SetLocalPosition(leg, {-0.0f, 0, 0});
  batch.Commit();
  EXPECT_NE(leg->version(), l0);
}

TEST(Math, RandomRangesAndReproducibility) {
  Random a(42), b(42);
  bool sawLo = false, sawHiMinus1 = false;
  for (int i = 0; i < 2000; ++i) {
    int v = a.Range(1, 6);
    EXPECT_EQ(v, b.Range(1, 6));
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 6);  // upper bound excluded
    sawLo |= v == 1;
    sawHiMinus1 |= v == 5;
    float f = a.Range(0.5f, 1.0f);
    b.Range(0.5f, 1.0f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.0f);
    ASSERT_LE(a.insideUnitSphere().sqrMagnitude(), 1.0f);
    b.insideUnitSphere();
  }
  EXPECT_TRUE(sawLo && sawHiMinus1);
  EXPECT_EQ(a.Range(5, 5), 5);
}
