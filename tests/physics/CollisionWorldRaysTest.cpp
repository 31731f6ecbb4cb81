// Ray casts through the flat tree of still bodies answer exactly as through the moving
// bodies' tree: two worlds get the same bodies and changes, one is stepped (its bodies
// settle into the flat tree, some leave it again), the other never is, and random rays
// must give the same hits in both, to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/CollisionWorld.h"

using namespace eng;
using phys::BodyId;
using phys::CollisionWorld;

namespace {

struct Ray {
  Vector3 origin, direction;
  float length;
  uint32_t mask;
  bool triggers;
  BodyId ignore;
};

// Applies every change to both worlds, so their handles stay equal.
struct TwinWorlds {
  CollisionWorld stepped, unstepped;
  std::vector<BodyId> ids;
  std::mt19937 rng{20261225};
  std::shared_ptr<phys::MeshData> ramp = [] {
    auto m = std::make_shared<phys::MeshData>();
    m->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 1, 1}, {-1, 1, 1}, {0, 2, 0}};
    m->indices = {0, 1, 2, 0, 2, 3, 0, 1, 4, 2, 3, 4};
    return m;
  }();

  float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  int I(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
  Vector3 Point() { return {U(-10, 10), U(-2, 4), U(-10, 10)}; }
  Quaternion Turn() { return Quaternion::Euler(U(-180, 180), U(-180, 180), U(-180, 180)); }

  void Add() {
    phys::ShapeDesc d;
    d.type = static_cast<phys::ShapeType>(I(0, 3));
    d.center = {U(-0.5f, 0.5f), U(-0.5f, 0.5f), U(-0.5f, 0.5f)};
    d.size = {U(0.2f, 3), U(0.2f, 3), U(0.2f, 3)};
    d.radius = U(0.2f, 1.2f);
    d.height = U(0.5f, 3);
    d.direction = I(0, 2);
    d.mesh = ramp;
    int layer = I(0, 3);
    bool trigger = I(0, 4) == 0;
    BodyId a = stepped.Add(d, layer, trigger), b = unstepped.Add(d, layer, trigger);
    ASSERT_EQ(a, b);
    ids.push_back(a);
    Place(a);
  }
  // A wall or floor far longer than the rest: the flat tree holds it as pieces.
  void AddLong(Vector3 size, Vector3 at, float yaw) {
    phys::ShapeDesc d;
    d.size = size;
    BodyId a = stepped.Add(d, 0, false), b = unstepped.Add(d, 0, false);
    ASSERT_EQ(a, b);
    ids.push_back(a);
    stepped.SetPose(a, at, Quaternion::Euler(0, yaw, 0));
    unstepped.SetPose(a, at, Quaternion::Euler(0, yaw, 0));
  }
  void Place(BodyId id) {
    Vector3 p = Point(), s{U(0.5f, 2), U(0.5f, 2), U(0.5f, 2)};
    Quaternion q = Turn();
    stepped.SetPose(id, p, q, s);
    unstepped.SetPose(id, p, q, s);
  }
  void Remove(size_t i) {
    stepped.Remove(ids[i]);
    unstepped.Remove(ids[i]);
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void Enable(BodyId id, bool on) {
    stepped.SetEnabled(id, on);
    unstepped.SetEnabled(id, on);
  }
  void Steps(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) stepped.Step();
  }

  std::vector<Ray> Rays(int n) {
    std::vector<Ray> rays;
    for (int i = 0; i < n; ++i) {
      Vector3 dir{U(-1, 1), U(-1, 1), U(-1, 1)};
      if (i % 7 == 0) dir = {0, -1, 0};  // axis-aligned rays meet the zero-component case
      if (i % 11 == 0) dir = {1, 0, 0};
      uint32_t mask = I(0, 2) == 0 ? (1u << I(0, 3)) : 0xFFFFFFFFu;
      BodyId ignore = I(0, 3) == 0 && !ids.empty() ? ids[static_cast<size_t>(I(0, static_cast<int>(ids.size()) - 1))] : 0;
      rays.push_back({Point(), dir, U(0.5f, 40), mask, I(0, 1) == 1, ignore});
    }
    return rays;
  }

  // Compares both worlds on the rays; returns how many rays hit something.
  int Compare(const std::vector<Ray>& rays) {
    int hitCount = 0;
    std::vector<phys::RayHit> allA, allB;
    for (size_t i = 0; i < rays.size(); ++i) {
      const Ray& r = rays[i];
      SCOPED_TRACE(testing::Message() << "ray " << i);
      phys::RayHit a, b;
      bool ha = stepped.Raycast(r.origin, r.direction, r.length, r.mask, r.triggers, &a, r.ignore);
      bool hb = unstepped.Raycast(r.origin, r.direction, r.length, r.mask, r.triggers, &b, r.ignore);
      EXPECT_EQ(ha, hb);
      if (ha && hb) {
        ++hitCount;
        EXPECT_EQ(a.body, b.body);
        EXPECT_EQ(a.distance, b.distance);
        EXPECT_EQ(a.point, b.point);
        EXPECT_EQ(a.normal, b.normal);
      }
      size_t na = stepped.RaycastAll(r.origin, r.direction, r.length, r.mask, r.triggers, allA, r.ignore);
      size_t nb = unstepped.RaycastAll(r.origin, r.direction, r.length, r.mask, r.triggers, allB, r.ignore);
      EXPECT_EQ(na, nb);
      for (size_t k = 0; k < std::min(na, nb); ++k) {
        EXPECT_EQ(allA[k].body, allB[k].body);
        EXPECT_EQ(allA[k].distance, allB[k].distance);
      }
      if (ha && na > 0) {
        EXPECT_EQ(allA[0].distance, a.distance);  // the nearest of all is the hit
      } else if (ha) {
        ADD_FAILURE() << "the nearest hit is missing from all hits";
      }
    }
    return hitCount;
  }

  // A fan of rays from each ray's origin (its direction turned about +Y, as a hammer swing
  // casts them): the stepped world's one fan query must find exactly the bodies that the
  // unstepped world's ray-by-ray casts meet together. Returns how many bodies were found.
  size_t CompareFans(const std::vector<Ray>& rays) {
    size_t found = 0;
    std::vector<phys::RayHit> hits;
    std::vector<BodyId> fan;
    for (size_t i = 0; i < rays.size(); ++i) {
      const Ray& r = rays[i];
      SCOPED_TRACE(testing::Message() << "fan " << i);
      std::vector<Vector3> dirs;
      for (int k = -9; k <= 9; ++k) dirs.push_back(Quaternion::AngleAxis(15.0f * float(k), Vector3::up()) * r.direction);
      if (i % 5 == 0) dirs.push_back({0, 0, 0});  // skipped, as a ray without direction is
      const float length = std::min(r.length, 6.0f);
      std::vector<BodyId> expected;
      for (const Vector3& d : dirs) {
        unstepped.RaycastAll(r.origin, d, length, r.mask, r.triggers, hits, r.ignore);
        for (const phys::RayHit& h : hits) expected.push_back(h.body);
      }
      std::sort(expected.begin(), expected.end());
      expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
      uint64_t raysHit = 0, expectedRays = 0;
      for (size_t k = 0; k < dirs.size(); ++k)
        if (unstepped.Raycast(r.origin, dirs[k], length, r.mask, r.triggers, nullptr, r.ignore)) expectedRays |= uint64_t(1) << k;
      stepped.RayFanAll(r.origin, dirs.data(), dirs.size(), length, r.mask, r.triggers, fan, r.ignore,
                        i % 2 ? &raysHit : nullptr);
      EXPECT_EQ(fan, expected);
      if (i % 2) EXPECT_EQ(raysHit, expectedRays) << "which rays hit";
      found += fan.size();
    }
    return found;
  }

  // The stepped world's trigger pass, which reuses what has not changed since its last
  // pass, against a pass of the unstepped world from scratch (a layer matrix write makes
  // it test every pair again). Returns the number of overlapping pairs.
  size_t CompareTriggers() {
    std::vector<std::pair<BodyId, BodyId>> a, b;
    stepped.ComputeTriggerOverlaps(a);
    unstepped.SetLayerCollision(0, 0, unstepped.LayersCollide(0, 0));
    unstepped.ComputeTriggerOverlaps(b);
    EXPECT_EQ(a, b);
    return a.size();
  }
};

}  // namespace

TEST(CollisionWorldRays, StillAndMovingBodiesGiveTheSameHitsAsTheMovingTreeAlone) {
  TwinWorlds t;
  for (int i = 0; i < 80; ++i) t.Add();
  t.AddLong({40, 0.2f, 40}, {0, -1, 0}, 0);
  t.AddLong({30, 3, 0.2f}, {0, 1, 4}, 0);
  t.AddLong({0.2f, 3, 30}, {-3, 1, 0}, 30);
  std::vector<Ray> rays = t.Rays(600);
  size_t pairs = t.CompareTriggers();

  // Everything still: the stepped world answers from its flat tree only.
  t.Steps(CollisionWorld::kStepsToSettle + 1);
  int hits = t.Compare(rays);
  EXPECT_GT(hits, 150) << "the scene is too sparse for the comparison to mean much";
  EXPECT_GT(t.CompareFans(rays), 600u) << "the fans meet too little for the comparison to mean much";
  pairs += t.CompareTriggers();

  // A mix: some bodies move (they leave the flat tree), some are switched off, removed,
  // or added in freed slots, and the flat tree still holds leaves for the old ones.
  for (int i = 0; i < 20; ++i) t.Place(t.ids[static_cast<size_t>(t.I(0, static_cast<int>(t.ids.size()) - 1))]);
  for (int i = 0; i < 5; ++i) t.Enable(t.ids[static_cast<size_t>(i * 3)], false);
  for (int i = 0; i < 6; ++i) t.Remove(static_cast<size_t>(t.I(0, static_cast<int>(t.ids.size()) - 1)));
  for (int i = 0; i < 4; ++i) t.Add();
  t.Steps(1);
  rays = t.Rays(600);
  t.Compare(rays);
  t.CompareFans(rays);
  pairs += t.CompareTriggers();

  // The moved ones settle again and the tree is rebuilt; switched-off ones come back.
  t.Steps(CollisionWorld::kStepsToSettle + 1);
  for (int i = 0; i < 5; ++i) t.Enable(t.ids[static_cast<size_t>(i * 3)], true);
  t.Compare(rays);
  t.CompareFans(rays);
  pairs += t.CompareTriggers();
  t.Steps(CollisionWorld::kStepsToSettle + 1);
  t.Compare(rays);
  t.CompareFans(rays);
  EXPECT_GT(pairs, 40u) << "too few trigger overlaps for the comparison to mean much";
}

TEST(CollisionWorldRays, TriggerPassesThatReuseUnchangedPairsMatchPassesFromScratch) {
  // A few bodies change between passes (as characters walk through a map's rooms): moved,
  // switched off and on, removed, added in freed slots, re-layered, made triggers; then
  // many at once, past the count where unchanged triggers query the broadphase again.
  TwinWorlds t;
  for (int i = 0; i < 120; ++i) t.Add();
  size_t pairs = t.CompareTriggers();
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const int moves = round % 10 == 9 ? 90 : t.I(0, 6);
    for (int i = 0; i < moves; ++i) t.Place(t.ids[static_cast<size_t>(t.I(0, static_cast<int>(t.ids.size()) - 1))]);
    const BodyId some = t.ids[static_cast<size_t>(t.I(0, static_cast<int>(t.ids.size()) - 1))];
    switch (round % 5) {
      case 0: t.Enable(some, false); break;
      case 1: t.Enable(some, true); break;
      case 2: t.Remove(static_cast<size_t>(t.I(0, static_cast<int>(t.ids.size()) - 1))), t.Add(); break;
      case 3: t.stepped.SetLayer(some, 2), t.unstepped.SetLayer(some, 2); break;
      case 4: t.stepped.SetTrigger(some, true), t.unstepped.SetTrigger(some, true); break;
    }
    if (round % 3 == 0) t.Steps(1);
    pairs += t.CompareTriggers();
  }
  EXPECT_GT(pairs, 400u) << "too few trigger overlaps for the comparison to mean much";
}

TEST(CollisionWorldRays, EqualDistancesGoToTheLowerHandleWhateverTreeHoldsThem) {
  // Two boxes side by side with their near faces in one plane; the ray meets the seam.
  for (bool settle : {false, true}) {
    CollisionWorld cw;
    phys::ShapeDesc box;
    BodyId first = cw.Add(box, 0, false), second = cw.Add(box, 0, false);
    cw.SetPose(second, {0.5f, 0, 5}, Quaternion::identity());
    cw.SetPose(first, {-0.5f, 0, 5}, Quaternion::identity());
    if (settle)
      for (uint64_t i = 0; i <= CollisionWorld::kStepsToSettle; ++i) cw.Step();
    phys::RayHit hit;
    ASSERT_TRUE(cw.Raycast({0, 0, 0}, {0, 0, 1}, 10, ~0u, true, &hit));
    EXPECT_EQ(hit.body, first) << (settle ? "flat tree" : "moving tree");
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  }
}

// Up to a few dozen moving bodies are tested in a list, four at a time, and more through
// the moving tree; bodies join and leave the list (a removed or switched-off one is
// replaced by the list's last). Both worlds keep most bodies moving, the unstepped one
// all of them, and the answers must agree across the change from list to tree.
TEST(CollisionWorldRays, MovingBodiesInTheListAnswerAsInTheTree) {
  TwinWorlds t;
  for (int i = 0; i < 90; ++i) t.Add();
  t.AddLong({40, 0.2f, 40}, {0, -1, 0}, 0);
  t.Steps(CollisionWorld::kStepsToSettle + 1);
  int hits = 0;
  // 3, then 40, then 63 and 70 moving bodies in the stepped world (list, list, list, tree).
  for (int moving : {3, 40, 63, 70}) {
    SCOPED_TRACE(testing::Message() << moving << " moving");
    for (int i = 0; i < moving; ++i) t.Place(t.ids[static_cast<size_t>(i)]);
    t.Steps(1);
    std::vector<Ray> rays = t.Rays(300);
    hits += t.Compare(rays);
    t.CompareFans(rays);
    // Some leave the list from its middle and its end, and one comes back.
    t.Enable(t.ids[1], false);
    t.Remove(static_cast<size_t>(moving / 2));
    t.Remove(static_cast<size_t>(moving - 2));
    t.Compare(rays);
    t.CompareFans(rays);
    t.Enable(t.ids[1], true);
    t.Compare(rays);
    t.Add();
    t.Steps(CollisionWorld::kStepsToSettle + 1);
  }
  EXPECT_GT(hits, 300) << "the scene is too sparse for the comparison to mean much";
}

// Capsule moves whose sweeps take their candidates from the ray structures give exactly
// the moves whose sweeps all go through the broadphase: two worlds with the same bodies and
// steps, on a floor of tiles with one top (a capsule landing on a seam meets two at once),
// walls, turned boxes, spheres and capsules, a ramp mesh, triggers and a layer that does
// not collide; capsules walk, fall, and are now and then put somewhere new.
TEST(CollisionWorldRays, CapsuleMovesMatchMovesThroughTheBroadphase) {
  CollisionWorld fast, slow;
  slow.SetSweepsThroughBroadphase(true);
  for (CollisionWorld* w : {&fast, &slow}) w->SetLayerCollision(1, 3, false);
  std::mt19937 rng(7);
  auto U = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto add = [&](const phys::ShapeDesc& d, int layer, bool trigger, Vector3 at, Quaternion q) {
    BodyId a = fast.Add(d, layer, trigger), b = slow.Add(d, layer, trigger);
    EXPECT_EQ(a, b);
    fast.SetPose(a, at, q);
    slow.SetPose(b, at, q);
    return a;
  };
  phys::ShapeDesc tile;
  tile.size = {2, 0.2f, 2};
  for (int x = 0; x < 8; ++x)
    for (int z = 0; z < 8; ++z) add(tile, 0, false, {x * 2.0f + 1, -0.1f, z * 2.0f + 1}, Quaternion::identity());
  phys::ShapeDesc wall;
  wall.size = {16, 3, 0.2f};
  add(wall, 0, false, {8, 1.5f, 0}, Quaternion::identity());
  add(wall, 0, false, {0, 1.5f, 8}, Quaternion::Euler(0, 90, 0));
  auto ramp = std::make_shared<phys::MeshData>();
  ramp->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 1, 1}, {-1, 1, 1}};
  ramp->indices = {0, 1, 2, 0, 2, 3};
  phys::ShapeDesc mesh;
  mesh.type = phys::ShapeType::Mesh;
  mesh.mesh = ramp;
  add(mesh, 0, false, {12, 0, 12}, Quaternion::identity());
  for (int i = 0; i < 40; ++i) {
    phys::ShapeDesc d;
    d.type = static_cast<phys::ShapeType>(i % 3);
    d.size = {U(0.3f, 1.5f), U(0.3f, 1.5f), U(0.3f, 1.5f)};
    d.radius = U(0.2f, 0.6f);
    d.height = U(0.8f, 2);
    add(d, i % 5 == 0 ? 3 : 0, i % 7 == 0, {U(1, 15), U(0, 1.5f), U(1, 15)}, Quaternion::Euler(0, U(-180, 180), U(-20, 20)));
  }
  std::vector<BodyId> walkers;
  for (int i = 0; i < 12; ++i) {
    phys::ShapeDesc c;
    c.type = phys::ShapeType::Capsule;
    c.radius = 0.4f;
    c.height = 1.8f;
    c.center = {0, 0.9f, 0};
    walkers.push_back(add(c, 1, false, {U(1, 15), U(0.5f, 2), U(1, 15)}, Quaternion::identity()));
  }
  int hits = 0;
  for (int step = 0; step < 400; ++step) {
    fast.Step();
    slow.Step();
    for (size_t i = 0; i < walkers.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "step " << step << " capsule " << i);
      if (step % 97 == static_cast<int>(i)) {  // put somewhere new, perhaps into something
        Vector3 at = i % 2 ? Vector3{std::round(U(1, 15)) , 1, std::round(U(1, 15))} : Vector3{U(1, 15), U(0, 2), U(1, 15)};
        fast.SetPose(walkers[i], at, Quaternion::identity());
        slow.SetPose(walkers[i], at, Quaternion::identity());
      }
      const Vector3 motion{U(-0.15f, 0.15f), i % 3 == 0 ? -0.2f : U(-0.1f, 0.02f), U(-0.15f, 0.15f)};
      phys::CapsuleMoveResult a = fast.MoveCapsule(walkers[i], motion, 0.01f, 45);
      phys::CapsuleMoveResult b = slow.MoveCapsule(walkers[i], motion, 0.01f, 45);
      ASSERT_EQ(a.position, b.position);
      ASSERT_EQ(a.flags, b.flags);
      ASSERT_EQ(a.hits.size(), b.hits.size());
      for (size_t k = 0; k < a.hits.size(); ++k) {
        EXPECT_EQ(a.hits[k].body, b.hits[k].body);
        EXPECT_EQ(a.hits[k].point, b.hits[k].point);
        EXPECT_EQ(a.hits[k].normal, b.hits[k].normal);
        EXPECT_EQ(a.hits[k].moveLength, b.hits[k].moveLength);
      }
      hits += static_cast<int>(a.hits.size());
    }
  }
  EXPECT_GT(hits, 2000) << "the capsules meet too little for the comparison to mean much";
}
