// Colliders, ray casts, layers, trigger events and the character controller on small
// hand-built scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"

using namespace eng;

namespace {

// Records every trigger and controller callback of its object.
struct Recorder : Behaviour {
  // Text entries in arrival order, so a test can compare the whole sequence and catch a repeated
  // or missing callback as well as a wrong one.
  std::vector<std::string> events;
  std::vector<ControllerColliderHit> hits;
  // The collider passed in belongs to the other object of the pair, so a recorder on a volume logs
  // the walker's name and one on the walker logs the volume's.
  void OnTriggerEnter(Collider* c) override { events.push_back("enter " + c->gameObject()->name()); }
  void OnTriggerExit(Collider* c) override { events.push_back("exit " + c->gameObject()->name()); }
  void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
};

// GoogleTest builds a new fixture for each test, so objects, layer matrix changes and recorded
// overlaps never carry over from one test to the next.
struct PhysicsScene : ::testing::Test {
  // Declaration order matters here: members initialise top to bottom, so the world must exist with
  // the physics module registered before w is bound and the service pointer is dereferenced below.
  test::TestWorld tw{{}, [](World& w) { RegisterPhysicsModule(w); }};
  World& w = tw.world();
  Physics& physics = *w.GetService<Physics>();

  // Takes the centre and the full edge lengths: a box at z 5 with depth 0.2 has its faces at 4.9
  // and 5.1. The tests step the world before relying on a pose set here.
  GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, const std::string& layer = "Default",
                  bool trigger = false) {
    GameObject* go = w.CreateGameObject(name);
    go->SetLayer(w.layers().NameToLayer(layer));
    go->transform()->SetPosition(pos);
    auto* b = go->AddComponent<BoxCollider>();
    b->set_size(size);
    b->set_isTrigger(trigger);
    return go;
  }
  // Sets no layer, so a test that needs the ball on a particular one must set it afterwards.
  GameObject* Ball(const std::string& name, Vector3 pos, float r) {
    GameObject* go = w.CreateGameObject(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<SphereCollider>()->set_radius(r);
    return go;
  }
};

TEST_F(PhysicsScene, LayerNamesAndMatrixComeFromContent) {
  EXPECT_EQ(w.layers().NameToLayer("RoomVolume"), 7);
  EXPECT_EQ(w.layers().NameToLayer("PlayerSeeker"), 8);
  EXPECT_EQ(w.layers().NameToLayer("PlayerHider"), 9);
  int hit = w.layers().NameToLayer("HitObject"), map = w.layers().NameToLayer("MapCollider");
  // These stop the test early because a negative index would make the shifts below undefined.
  ASSERT_GE(hit, 0);
  ASSERT_GE(map, 0);
  EXPECT_EQ(w.layers().GetMask({"HitObject", "MapCollider"}), (1u << hit) | (1u << map));
  // 7 is RoomVolume and 9 is PlayerHider, as checked above: room volumes ignore map geometry but
  // still notice hiders.
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(7, map));
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(7, 9));
}

TEST_F(PhysicsScene, WallOnMapColliderBlocksSightLine) {
  Box("Wall", {0, 1.5f, 5}, {4, 3, 0.2f}, "MapCollider");
  GameObject* hider = Box("Hider", {0, 1, 10}, {1, 2, 1}, "PlayerHider");
  tw.Step();
  uint32_t sight = w.layers().GetMask({"MapCollider"});
  Vector3 from{0, 1, 0};
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(from, {0, 0, 1}, &hit, 100, sight));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
  // The wall's centre is at z 5 and it is 0.2 thick, so its near face is 5 - 0.1 = 4.9 from the
  // ray's start.
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  EXPECT_LT(hit.distance, Vector3::Distance(from, hider->transform()->position()));
  // The same ray with every layer but the wall's reaches the hider.
  ASSERT_TRUE(physics.Raycast(from, {0, 0, 1}, &hit, 100, ~sight));
  EXPECT_EQ(hit.gameObject(), hider);
  // Too short, or aimed past the wall's end: nothing.
  EXPECT_FALSE(physics.Raycast(from, {0, 0, 1}, &hit, 4.8f, sight));
  // The wall is 4 wide around x 0, so it ends at x 2 and a ray at x 3 passes it.
  EXPECT_FALSE(physics.Raycast({3, 1, 0}, {0, 0, 1}, &hit, 100, sight));
}

// The volume fills z 4 to 6 and the solid box z 8 to 10 on the same line, so the name of the first
// hit tells whether the trigger was counted.
TEST_F(PhysicsScene, TriggersAreHitUnlessTheQuerySaysOtherwise) {
  Box("Volume", {0, 1, 5}, {2, 2, 2}, "RoomVolume", true);
  Box("Back", {0, 1, 9}, {2, 2, 2});
  tw.Step();
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject()->name(), "Volume");
  ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, &hit, 100, Physics::kAllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject()->name(), "Back");
  // A ray that starts inside a shape does not hit that shape.
  ASSERT_TRUE(physics.Raycast({0, 1, 5}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject()->name(), "Back");
}

TEST_F(PhysicsScene, FanOfRaysHitsEveryHitObjectAlongEachRay) {
  // Two objects behind each other on each of three rays, and one off the fan.
  const float angles[] = {0, 30, -30};
  std::vector<GameObject*> targets;
  for (float a : angles) {
    Vector3 d = Quaternion::Euler(0, a, 0) * Vector3::forward();
    // With radius 0.3 the near surfaces lie at 1.7 and 3.7 along each ray, both within the ray
    // length of 5 used below.
    for (float dist : {2.0f, 4.0f}) {
      std::string name = "T";
      name += std::to_string(targets.size());
      targets.push_back(Ball(name, d * dist, 0.3f));
    }
  }
  for (auto* t : targets) t->SetLayer(w.layers().NameToLayer("HitObject"));
  // Sits at distance 3 on the 30 degree ray, between the targets at 2 and 4. It is created after
  // the loop that changes layers, so the mask alone keeps it out of the results.
  GameObject* other = Ball("OtherLayer", Quaternion::Euler(0, 30, 0) * Vector3::forward() * 3, 0.3f);
  tw.Step();
  uint32_t mask = w.layers().GetMask({"HitObject"});
  std::vector<GameObject*> seen;
  std::vector<RaycastHit> hits;
  for (float a : angles) {
    physics.RaycastAll({0, 0, 0}, Quaternion::Euler(0, a, 0) * Vector3::forward(), hits, 5, mask);
    // The same vector is passed for each angle, so a count of exactly two also requires the call
    // to replace old hits instead of appending to them.
    ASSERT_EQ(hits.size(), 2u) << "angle " << a;
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_NEAR(hits[0].distance, 1.7f, 1e-3f);
    for (auto& h : hits) seen.push_back(h.gameObject());
  }
  for (auto* t : targets) EXPECT_NE(std::find(seen.begin(), seen.end(), t), seen.end()) << t->name();
  EXPECT_EQ(std::find(seen.begin(), seen.end(), other), seen.end());
}

TEST_F(PhysicsScene, PosesFollowTransformsEveryStep) {
  GameObject* parent = w.CreateGameObject("Parent");
  GameObject* box = Box("Box", {0, 0, 5}, {1, 1, 1});
  // The parent is still at the origin without rotation or scale, so the box's local and world
  // positions are both (0, 0, 5) after this.
  box->transform()->SetParent(parent->transform());
  tw.Step();
  RaycastHit hit;
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, &hit));
  parent->transform()->SetPosition({10, 0, 0});  // moves the child with it
  tw.Step();
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, &hit));
  ASSERT_TRUE(physics.Raycast({10, 0, 0}, {0, 0, 1}, &hit));
  // The child is now at (10, 0, 5) with half size 0.5, which leaves 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // Between steps the world keeps the stepped pose until asked to catch up.
  parent->transform()->SetPosition({20, 0, 0});
  EXPECT_TRUE(physics.Raycast({10, 0, 0}, {0, 0, 1}, &hit));
  // Pushes the moved transforms into the collision world without a step, so a query made right
  // after it sees the box at x 20.
  physics.SyncTransforms();
  EXPECT_FALSE(physics.Raycast({10, 0, 0}, {0, 0, 1}, &hit));
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // child swings to +X of the parent
  // The local offset (0, 0, 5) is turned to (5, 0, 0) and doubled to (10, 0, 0), which puts the
  // child at world x 20.
  parent->transform()->SetLocalScale({2, 2, 2});
  tw.Step();
  ASSERT_TRUE(physics.Raycast({10, 0, 0}, {1, 0, 0}, &hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);  // centre 10 away, half size 1 after scaling
  box->SetActive(false);
  tw.Step();
  EXPECT_FALSE(physics.Raycast({10, 0, 0}, {1, 0, 0}, &hit));
  box->SetActive(true);
  tw.Step();
  EXPECT_TRUE(physics.Raycast({10, 0, 0}, {1, 0, 0}, &hit));
}

TEST_F(PhysicsScene, MeshColliderIsHitOnItsTriangles) {
  GameObject* ramp = w.CreateGameObject("Ramp");
  auto* mc = ramp->AddComponent<MeshCollider>();
  // A 4 x 4 quad rising 1 along +Z.
  mc->SetMesh({{-2, 0, 0}, {2, 0, 0}, {2, 1, 4}, {-2, 1, 4}}, {0, 2, 1, 0, 3, 2});
  tw.Step();
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 5, 2}, {0, -1, 0}, &hit));
  // Halfway along the ramp, at z 2 of 4, the surface has risen 2 / 4 = 0.5.
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  EXPECT_GT(hit.normal.y, 0.9f);
  EXPECT_FALSE(physics.Raycast({3, 5, 2}, {0, -1, 0}, &hit));
}

// The volume spans x -2 to 2 and the ball has radius 0.5, so they overlap while x is between about
// -2.5 and 2.5. That is some 50 steps in a row, which must give one enter and one exit on each
// side.
TEST_F(PhysicsScene, TriggerEnterAndExitOnceWhileWalkingThrough) {
  GameObject* volume = Box("Volume", {0, 1, 0}, {4, 2, 4}, "RoomVolume", true);
  auto* roomRec = volume->AddComponent<Recorder>();
  GameObject* walker = Ball("Walker", {-5, 1, 0}, 0.5f);
  auto* rec = walker->AddComponent<Recorder>();
  for (int i = 0; i <= 100; ++i) {
    walker->transform()->SetPosition({-5 + 0.1f * i, 1, 0});
    tw.Step();
  }
  EXPECT_EQ(rec->events, (std::vector<std::string>{"enter Volume", "exit Volume"}));
  EXPECT_EQ(roomRec->events, (std::vector<std::string>{"enter Walker", "exit Walker"}));
}

TEST_F(PhysicsScene, DeactivatedInsideAVolumeExitsOnce) {
  GameObject* volume = Box("Volume", {0, 1, 0}, {4, 2, 4}, "RoomVolume", true);
  auto* roomRec = volume->AddComponent<Recorder>();
  GameObject* walker = Ball("Walker", {0, 1, 0}, 0.5f);
  tw.Step();
  ASSERT_EQ(roomRec->events, (std::vector<std::string>{"enter Walker"}));
  walker->SetActive(false);
  // Checked without a step in between: the exit has to arrive during SetActive itself.
  EXPECT_EQ(roomRec->events, (std::vector<std::string>{"enter Walker", "exit Walker"}));
  // Steps while the walker is inactive must add no second exit; the full list compared below would
  // show it.
  tw.Step(3);
  walker->SetActive(true);
  tw.Step();
  EXPECT_EQ(roomRec->events, (std::vector<std::string>{"enter Walker", "exit Walker", "enter Walker"}));
  w.Destroy(walker);
  tw.Step(2);
  EXPECT_EQ(roomRec->events.back(), "exit Walker");
  EXPECT_EQ(roomRec->events.size(), 4u);
  // Destroying an object must also drop its remembered pair, or the count would stay above zero.
  EXPECT_EQ(physics.overlapCount(), 0u);
}

// RoomA covers x -2 to 2 and RoomB x 1 to 5, so a ball covering 1.2 to 1.8 is inside both. The
// names are searched for, not compared in sequence, because the order within one step is left
// open.
TEST_F(PhysicsScene, TwoOverlappingVolumesAreBothReported) {
  Box("RoomA", {0, 1, 0}, {4, 2, 4}, "RoomVolume", true);
  Box("RoomB", {3, 1, 0}, {4, 2, 4}, "RoomVolume", true);
  GameObject* walker = Ball("Walker", {1.5f, 1, 0}, 0.3f);
  auto* rec = walker->AddComponent<Recorder>();
  tw.Step();
  ASSERT_EQ(rec->events.size(), 2u);
  EXPECT_NE(std::find(rec->events.begin(), rec->events.end(), "enter RoomA"), rec->events.end());
  EXPECT_NE(std::find(rec->events.begin(), rec->events.end(), "enter RoomB"), rec->events.end());
}

TEST_F(PhysicsScene, OverlapIsExactNotBoundingBox) {
  // A sphere off the corner of a box: their bounds overlap, the shapes do not.
  Box("Volume", {0, 0, 0}, {2, 2, 2}, "Default", true);
  // The box's corner is at (1, 1, 1), so the centre is sqrt(3 x 0.25) = 0.87 away, more than the
  // radius of 0.8. The ball's bounds start at 0.7 and do reach into the box.
  GameObject* ball = Ball("Ball", {1.5f, 1.5f, 1.5f}, 0.8f);
  auto* rec = ball->AddComponent<Recorder>();
  tw.Step();
  EXPECT_TRUE(rec->events.empty());
  // Now the nearest point is on the face at x 1, only 0.5 from the centre.
  ball->transform()->SetPosition({1.5f, 0, 0});
  tw.Step();
  EXPECT_EQ(rec->events, (std::vector<std::string>{"enter Volume"}));
}

// The wall stands in the middle of the room, so only the ignored layer pair can keep the events
// empty.
TEST_F(PhysicsScene, LayerMatrixSilencesIgnoredPairs) {
  Box("Room", {0, 1, 0}, {4, 2, 4}, "RoomVolume", true);
  GameObject* wall = Box("Wall", {0, 1, 0}, {0.2f, 2, 4}, "MapCollider");
  auto* rec = wall->AddComponent<Recorder>();
  tw.Step();
  EXPECT_TRUE(rec->events.empty());
}

TEST_F(PhysicsScene, StandingPairsStayReportedOnceAndFollowMatrixChanges) {
  Box("Room", {0, 1, 0}, {4, 2, 4}, "RoomVolume", true);
  GameObject* crate = Box("Crate", {1, 0.5f, 1}, {1, 1, 1}, "HitObject");
  auto* rec = crate->AddComponent<Recorder>();
  tw.Step(30);  // neither moves: tested once, then remembered
  EXPECT_EQ(rec->events, (std::vector<std::string>{"enter Room"}));
  // Neither object has moved, so the remembered pair must be dropped because of the matrix change
  // alone.
  physics.IgnoreLayerCollision(7, w.layers().NameToLayer("HitObject"));
  tw.Step();
  EXPECT_EQ(rec->events, (std::vector<std::string>{"enter Room", "exit Room"}));
  physics.IgnoreLayerCollision(7, w.layers().NameToLayer("HitObject"), false);
  tw.Step();
  // The crate now covers x 4.5 to 5.5, well outside the room's edge at x 2.
  crate->transform()->SetPosition({5, 0.5f, 0});
  tw.Step();
  EXPECT_EQ(rec->events, (std::vector<std::string>{"enter Room", "exit Room", "enter Room", "exit Room"}));
}

// The floor's top is at y 0 and the wall's near face at z 2.9; the expected positions in the
// controller tests follow from these.
struct ControllerScene : PhysicsScene {
  GameObject* player = nullptr;
  CharacterController* cc = nullptr;
  Recorder* rec = nullptr;
  void SetUp() override {
    Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    Box("Wall", {0, 1.5f, 3}, {20, 3, 0.2f});
    player = w.CreateGameObject("Player");
    player->transform()->SetPosition({0, 0.02f, 0});
    cc = player->AddComponent<CharacterController>();
    cc->set_radius(0.4f);
    cc->set_height(1.8f);
    // Half the height, so the capsule's bottom is at the transform's position and the player's y
    // reads as the height of the feet.
    cc->set_center({0, 0.9f, 0});
    rec = player->AddComponent<Recorder>();
    tw.Step();
  }
};

TEST_F(ControllerScene, SlidesAlongAWall) {
  // Push diagonally into the wall in front for a while.
  uint8_t flags = 0;
  // Each move adds about 0.071 on both axes. The wall stops z after some 35 moves, while x can
  // reach 60 x 0.071 = 4.24, so the bound of 4.0 below allows little loss to sliding.
  for (int i = 0; i < 60; ++i) flags |= cc->Move(Vector3{1, 0, 1}.normalized() * 0.1f);
  Vector3 p = player->transform()->position();
  EXPECT_NEAR(p.z, 3 - 0.1f - 0.4f, 0.03f);  // resting against the wall's face
  EXPECT_GT(p.x, 4.0f);                      // and still moving along it
  EXPECT_TRUE(flags & kCollisionSides);
  ASSERT_FALSE(rec->hits.empty());
  EXPECT_EQ(rec->hits.back().gameObject()->name(), "Wall");
  EXPECT_NEAR(rec->hits.back().normal.z, -1, 1e-3f);
  EXPECT_EQ(rec->hits.back().controller, cc);
}

// Speed falls by 20 / 60 = 0.33 each frame, so the player rises for about 18 frames to roughly
// 0.85 and is back down after about 36. The limit of 120 only ends the loop if no landing is
// reported.
TEST_F(ControllerScene, ReportsTheFloorAfterAJump) {
  float vy = 6, g = 20, dt = 1.0f / 60;
  bool airborne = false;
  int landedAt = -1;
  for (int i = 0; i < 120 && landedAt < 0; ++i) {
    vy -= g * dt;
    uint8_t f = cc->Move({0, vy * dt, 0});
    // Floor contact counts as a landing only after a frame without it, so touching the floor
    // before take-off cannot end the loop.
    if (!(f & kCollisionBelow)) airborne = true;
    else if (airborne) landedAt = i;
  }
  EXPECT_TRUE(airborne);
  ASSERT_GT(landedAt, 0);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(player->transform()->position().y, 0, 0.05f);
  EXPECT_EQ(rec->hits.back().gameObject()->name(), "Floor");
  EXPECT_GT(rec->hits.back().normal.y, 0.99f);
}

TEST_F(ControllerScene, AboveWhenHittingACeilingAndDisabledIgnoresMove) {
  Box("Ceiling", {0, 2.5f, 0}, {4, 0.2f, 4});
  tw.Step();
  EXPECT_TRUE(cc->Move({0, 2, 0}) & kCollisionAbove);
  // The ceiling's underside is at 2.5 - 0.1 = 2.4. The head, 1.8 above the feet, stops there
  // although the move asked for 2 upwards.
  EXPECT_NEAR(player->transform()->position().y + 1.8f, 2.4f, 0.05f);
  cc->set_enabled(false);
  Vector3 before = player->transform()->position();
  EXPECT_EQ(cc->Move({1, 0, 0}), kCollisionNone);
  EXPECT_EQ(player->transform()->position(), before);
}

TEST_F(ControllerScene, ControllerIsAColliderForRays) {
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 1, -5}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.collider, cc);
  // The ray starts 5 in front of the capsule's axis and passes through its straight middle part,
  // so it hits at 5 - 0.4 = 4.6.
  EXPECT_NEAR(hit.distance, 4.6f, 1e-3f);
}

}  // namespace

// ---- handles -------------------------------------------------------------------------------

TEST(CollisionWorldHandles, AStaleHandleIsRefusedEvenWhenItsSlotHoldsANewBody) {
  phys::CollisionWorld cw;
  phys::ShapeDesc box;
  // Only the addresses matter: each is the user pointer of one body and shows which body a handle
  // reaches.
  int first = 1, second = 2;
  phys::BodyId old = cw.Add(box, 0, false, &first);
  cw.Remove(old);
  phys::BodyId now = cw.Add(box, 3, true, &second);  // takes the freed slot
  // Same slot but a different handle: the handle must carry more than the slot number, or the old
  // one would reach the new body.
  EXPECT_EQ(slot_handle::Slot(now), slot_handle::Slot(old));
  EXPECT_NE(now, old);
  EXPECT_FALSE(cw.Valid(old));
  EXPECT_TRUE(cw.Valid(now));
  EXPECT_THROW(cw.user(old), std::out_of_range);
  EXPECT_THROW(cw.SetPose(old, {5, 0, 0}, Quaternion::identity()), std::out_of_range);
  cw.Remove(old);  // a second removal through the stale handle leaves the new body alone
  ASSERT_TRUE(cw.Valid(now));
  EXPECT_EQ(cw.user(now), &second);
  EXPECT_EQ(cw.layer(now), 3);
  EXPECT_EQ(cw.bodyCount(), 1u);
  EXPECT_FALSE(cw.Valid(0));
  // Ray hits and trigger pairs hand out the live handle.
  cw.SetPose(now, {0, 0, 5}, Quaternion::identity());
  phys::RayHit hit;
  // The body was added as a trigger, so the query has to include triggers to find it.
  ASSERT_TRUE(cw.Raycast({0, 0, 0}, {0, 0, 1}, 10, ~0u, true, &hit));
  EXPECT_EQ(hit.body, now);
  phys::BodyId other = cw.Add(box, 0, false);
  cw.SetPose(other, {0, 0, 5}, Quaternion::identity());
  std::vector<std::pair<phys::BodyId, phys::BodyId>> pairs;
  cw.ComputeTriggerOverlaps(pairs);
  // Two bodies in the same place form a pair here because one of them is a trigger.
  EXPECT_EQ(pairs, (std::vector<std::pair<phys::BodyId, phys::BodyId>>{{now, other}}));
}

TEST(CollisionWorldTriggers, APassWithNothingChangedRepeatsTheLastOneAndARemovalEndsItsPairs) {
  phys::CollisionWorld cw;
  phys::ShapeDesc box;
  phys::BodyId volume = cw.Add(box, 0, true), a = cw.Add(box, 0, false), b = cw.Add(box, 0, false);
  cw.SetPose(b, {0.3f, 0, 0}, Quaternion::identity());
  using Pairs = std::vector<std::pair<phys::BodyId, phys::BodyId>>;
  Pairs pairs;
  cw.ComputeTriggerOverlaps(pairs);
  // a and b overlap each other too, but neither is a trigger, so they form no pair.
  EXPECT_EQ(pairs, (Pairs{{volume, a}, {volume, b}}));
  cw.ComputeTriggerOverlaps(pairs);
  EXPECT_EQ(pairs, (Pairs{{volume, a}, {volume, b}}));
  cw.Remove(a);  // nothing else changes
  cw.ComputeTriggerOverlaps(pairs);
  EXPECT_EQ(pairs, (Pairs{{volume, b}}));
  // All the bodies are on layer 0, so this ends the last pair without any body moving.
  cw.SetLayerCollision(0, 0, false);
  cw.ComputeTriggerOverlaps(pairs);
  EXPECT_TRUE(pairs.empty());
}

TEST_F(PhysicsScene, ACollidersStaleBodyIdDoesNotReachTheColliderThatReusedIt) {
  GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
  phys::BodyId stale = 0;
  {
    // Goes to the collision world directly because its hit carries the raw body id, which is kept
    // here past the life of its collider.
    phys::RayHit h;
    ASSERT_TRUE(physics.collisionWorld().Raycast({0, 0, -5}, {0, 0, 1}, 10, ~0u, true, &h));
    stale = h.body;
  }
  w.Destroy(a);
  tw.Step();
  GameObject* b = Box("B", {0, 0, 0}, {1, 1, 1});
  tw.Step();
  // A stale id must give null, not B's collider.
  EXPECT_EQ(physics.ColliderOf(stale), nullptr);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, -5}, {0, 0, 1}, &hit, 10));
  EXPECT_EQ(hit.collider->gameObject(), b);
}

// ---- callbacks that throw ----------------------------------------------------------------------

namespace {
// Counts before it throws, so the failing call is included and a count of 1 means it was not
// called again.
struct ThrowingReceiver : Behaviour {
  int calls = 0;
  void OnTriggerEnter(Collider*) override {
    ++calls;
    throw std::runtime_error("enter broke");
  }
  void OnControllerColliderHit(const ControllerColliderHit&) override {
    ++calls;
    throw std::runtime_error("hit broke");
  }
};
// Counts log lines, not occurrences: a line that holds the text twice adds one.
int CountLines(const Log& log, const std::string& needle) {
  int n = 0;
  for (const auto& l : log.Lines()) n += l.find(needle) != std::string::npos ? 1 : 0;
  return n;
}
}  // namespace

TEST_F(PhysicsScene, ATriggerCallbackThatThrowsSwitchesOnlyItsBehaviourOff) {
  GameObject* volume = Box("Volume", {0, 1, 0}, {4, 2, 4}, "RoomVolume", true);
  auto* bad = volume->AddComponent<ThrowingReceiver>();
  auto* good = volume->AddComponent<Recorder>();  // after the throwing one on the same object
  GameObject* walker = Ball("Walker", {-5, 1, 0}, 0.5f);
  auto* walkerRec = walker->AddComponent<Recorder>();
  for (int i = 0; i <= 100; ++i) {
    walker->transform()->SetPosition({-5 + 0.1f * i, 1, 0});
    tw.Step();
  }
  EXPECT_EQ(bad->calls, 1);
  EXPECT_FALSE(bad->enabled());
  EXPECT_EQ(CountLines(w.log(), "OnTriggerEnter of ThrowingReceiver on 'Volume' threw: enter broke"), 1);
  EXPECT_EQ(good->events, (std::vector<std::string>{"enter Walker", "exit Walker"}));
  EXPECT_EQ(walkerRec->events, (std::vector<std::string>{"enter Volume", "exit Volume"}));
}

// The wall stops the player after about 25 of the 60 moves, so later ones keep pressing against
// it. A single call and a single log line show that a switched-off behaviour gets no further hits.
TEST_F(ControllerScene, AHitCallbackThatThrowsSwitchesItsBehaviourOffAndTheMoveCompletes) {
  auto* bad = player->AddComponent<ThrowingReceiver>();
  tw.Step();
  for (int i = 0; i < 60; ++i) cc->Move(Vector3{0, 0, 1} * 0.1f);
  EXPECT_NEAR(player->transform()->position().z, 3 - 0.1f - 0.4f, 0.03f);  // stopped at the wall
  EXPECT_EQ(bad->calls, 1);
  EXPECT_FALSE(bad->enabled());
  EXPECT_FALSE(rec->hits.empty());  // the other behaviour still hears every hit
  EXPECT_EQ(CountLines(w.log(), "OnControllerColliderHit of ThrowingReceiver on 'Player' threw: hit broke"), 1);
}
