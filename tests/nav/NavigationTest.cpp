// Navmesh building from marked scene geometry, path and sample queries, agents with
// links, obstacles and priorities, on small hand-built scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Modules.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace eng;

namespace {

// Runs the navigation module on tiny scenes whose numbers can be checked by hand. The base fixture
// builds a world with its modules and creates slabs and agents. Derived fixtures add a walled
// floor with a door, or two floors joined by a jump link. Scene objects feed the navmesh, which
// path and sample queries read directly, while agent tests step the world and watch transforms.
// The references to the world and its navigation service are initialised from the members above
// them, so the declaration order matters. The last test drives the agent simulation directly
// through raw handles.
struct NavScene : ::testing::Test {
  test::TestWorld tw{{}, [](World& w) { AddModules(w); }};
  World& w = tw.world();
  Navigation& nav = *w.GetService<Navigation>();

  // Walls are mesh sources too: a non-walkable slab enters the build as a blocker and is not
  // simply left out. The size goes to the collider, so the transform keeps its scale.
  GameObject* Slab(const std::string& name, Vector3 center, Vector3 size, bool walkable) {
    GameObject* go = w.CreateGameObject(name);
    go->transform()->SetPosition(center);
    go->AddComponent<BoxCollider>()->set_size(size);
    go->AddComponent<NavMeshSource>()->area = walkable ? nav::kAreaWalkable : nav::kAreaNotWalkable;
    return go;
  }
  // Puts the top face at y = 0, since the box is 0.2 high and centred at -0.1. Floor(-10, 10, -5,
  // 5) gives centre (0, -0.1, 0) and size (20, 0.2, 10).
  void Floor(float x0, float x1, float z0, float z1) {
    Slab("Floor", {(x0 + x1) / 2, -0.1f, (z0 + z1) / 2}, {x1 - x0, 0.2f, z1 - z0}, true);
  }
  // The clearance and arrival checks below rest on these fixed values, above all the radius of
  // 0.5. A lower priority number means a more important agent.
  NavMeshAgent* Agent(const std::string& name, Vector3 pos, int priority = 50) {
    GameObject* go = w.CreateGameObject(name);
    go->transform()->SetPosition(pos);
    auto* a = go->AddComponent<NavMeshAgent>();
    a->radius = 0.5f;
    a->speed = 3.5f;
    a->acceleration = 20;
    a->avoidancePriority = priority;
    return a;
  }
  // Distance on the ground plane. Height is left out so that a small offset between the mesh
  // surface and y = 0 cannot spoil an arrival check.
  static float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

// Two rooms split by a wall along x = 0 with a door at z in [2, 4].
struct DoorScene : NavScene {
  void SetUp() override {
    Floor(-10, 10, -5, 5);
    // Centre -1.5 and length 7 cover z from -5 to 2, and the next wall covers 4 to 5, so the door
    // is the only opening between the rooms.
    Slab("WallLow", {0, 1.5f, -1.5f}, {0.2f, 3, 7}, false);
    Slab("WallHigh", {0, 1.5f, 4.5f}, {0.2f, 3, 1}, false);
  }
};

TEST_F(DoorScene, PathGoesAroundTheWallThroughTheDoor) {
  NavMeshPath path;
  // No step has run since the slabs were made, so the mesh has to be built by the time this query
  // answers.
  ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, nav::kAllAreas, path));
  EXPECT_EQ(path.status, nav::PathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -5, 0.05f);
  EXPECT_NEAR(path.corners.back().x, 5, 0.05f);
  bool throughDoor = false;
  for (auto& c : path.corners)
    if (std::fabs(c.x) < 1 && c.z > 1.9f && c.z < 4.1f) throughDoor = true;
  EXPECT_TRUE(throughDoor);
  float len = 0;
  for (size_t i = 1; i < path.corners.size(); ++i) len += Vector3::Distance(path.corners[i - 1], path.corners[i]);
  // The straight line is 10 long. By the door's near edge at (0, 2) the way is 2 * sqrt(29), about
  // 10.8, and by its far edge at z = 4 about 12.8, so both limits leave room for clearance from
  // the wall.
  EXPECT_GT(len, 10.5f);
  EXPECT_LT(len, 14.0f);
  EXPECT_GT(nav.lastBuildMilliseconds(), 0);
}

TEST_F(DoorScene, ClosedRoomGivesAPartialPath) {
  // The four walls close a room of x 4 to 8 and z -1 to 3 around the target (6, 0, 1), leaving
  // mesh inside that cannot be reached.
  Slab("BoxN", {6, 1.5f, 3}, {4, 3, 0.2f}, false);
  Slab("BoxS", {6, 1.5f, -1}, {4, 3, 0.2f}, false);
  Slab("BoxW", {4, 1.5f, 1}, {0.2f, 3, 4}, false);
  Slab("BoxE", {8, 1.5f, 1}, {0.2f, 3, 4}, false);
  NavMeshPath path;
  // The call returns true for a partial path as well, so a caller has to read the status to learn
  // whether the target was reached.
  ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {6, 0, 1}, nav::kAllAreas, path));
  EXPECT_EQ(path.status, nav::PathStatus::Partial);
  // The outer wall faces are 2.1 from the target, so a path that stays outside must end well over
  // 1 away.
  EXPECT_GT(Flat(path.corners.back(), {6, 0, 1}), 1.0f);
}

TEST_F(DoorScene, SamplePositionByDistanceAndArea) {
  NavMeshHit hit;
  // The area argument is a mask with one bit per area, hence the shift of the area number.
  ASSERT_TRUE(nav.SamplePosition({-5, 0.5f, 0}, &hit, 1, 1u << nav::kAreaWalkable));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.y, 0, 0.15f);
  EXPECT_NEAR(hit.distance, 0.5f, 0.15f);
  EXPECT_FALSE(nav.SamplePosition({-5, 3, 0}, &hit, 1, nav::kAllAreas));          // too far above
  EXPECT_FALSE(nav.SamplePosition({-5, 0, 0}, &hit, 1, 1u << nav::kAreaJump));   // no such area here
  // The same struct held a hit from the first query, so a failed query must clear the flag and not
  // leave the old answer standing.
  EXPECT_FALSE(hit.hit);
  // Inside the wall's footprint the nearest mesh point is beside it.
  ASSERT_TRUE(nav.SamplePosition({0, 0, -2}, &hit, 1.5f, nav::kAllAreas));
  // The wall's face is at 0.1, so the limit of 0.4 also shows that the mesh keeps a margin from
  // the wall for the agent's body.
  EXPECT_GT(std::fabs(hit.position.x), 0.4f);
}

TEST_F(DoorScene, AgentWalksThroughTheDoorAndFacesItsMotion) {
  NavMeshAgent* a = Agent("Bot", {-5, 0, 0});
  a->angularSpeed = 720;
  ASSERT_TRUE(a->SetDestination({5, 0, 0}));
  EXPECT_TRUE(a->hasPath());
  // More than the straight 10, so the distance is measured along the path, and it is available
  // before any step has run.
  EXPECT_GT(a->remainingDistance(), 10.5f);
  float maxZ = -10;
  bool facedMotion = false;
  // Stops on arrival. The limit of 600 steps makes an agent that gets stuck fail the checks below
  // instead of looping forever.
  for (int i = 0; i < 600 && Flat(a->transform()->position(), {5, 0, 0}) > 0.1f; ++i) {
    tw.Step();
    maxZ = std::max(maxZ, a->transform()->position().z);
    Vector3 v = a->velocity();
    // Slow steps are skipped because the direction of a tiny velocity says little. One step within
    // 5 degrees is enough, as the agent may still be turning when it sets off.
    if (v.magnitude() > 1 && Vector3::Angle(a->transform()->forward(), Vector3{v.x, 0, v.z}) < 5) facedMotion = true;
  }
  EXPECT_LT(Flat(a->transform()->position(), {5, 0, 0}), 0.1f);
  EXPECT_GT(maxZ, 1.9f);  // went by the door
  EXPECT_TRUE(facedMotion);
  EXPECT_LT(a->remainingDistance(), 0.1f);
}

TEST_F(DoorScene, TurningOrMovingTheObjectKeepsTheDestination) {
  NavMeshAgent* a = Agent("Bot", {-5, 0, -3});
  ASSERT_TRUE(a->SetDestination({-5, 0, 3}));
  tw.Step(5);
  a->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // game code looking around
  tw.Step();
  EXPECT_TRUE(a->hasPath());
  a->transform()->SetPosition({-8, 0, 0});  // put somewhere else by the game
  tw.Step();
  // The tolerance allows for the walking done in the step itself, since the agent heads for its
  // old destination again at once.
  EXPECT_NEAR(a->transform()->position().x, -8, 0.2f);
  EXPECT_TRUE(a->hasPath());
  EXPECT_TRUE(tw.StepUntil([&] { return Flat(a->transform()->position(), {-5, 0, 3}) < 0.1f; }, 5));
}

TEST_F(DoorScene, RelativeMoveStaysOnTheMesh) {
  NavMeshAgent* a = Agent("Player", {-3, 0, 0});
  tw.Step();
  // Asks for 15 units in all, which would end at x = 12 beyond the wall. With the wall face at
  // -0.1 and a radius of 0.5, the agent should stop near -0.6. Move acts at once, with no step in
  // between.
  for (int i = 0; i < 30; ++i) a->Move({0.5f, 0, 0});  // straight into the wall
  Vector3 p = a->transform()->position();
  EXPECT_LT(p.x, -0.4f);
  EXPECT_GT(p.x, -1.0f);
  a->Move({0, 0, -100});
  EXPECT_GT(a->transform()->position().z, -5.0f);
}

TEST_F(DoorScene, AgentAndObstacleOnOneObjectAreNeverBothActive) {
  NavMeshAgent* a = Agent("Player", {-3, 0, 0});
  auto* o = a->gameObject()->AddComponent<NavMeshObstacle>();
  tw.Step();
  // An obstacle id of 0 means it is not in the simulation. Together the two checks demand exactly
  // one active component, without fixing which one wins while both are enabled.
  EXPECT_FALSE(a->isOnNavMesh() && o->id() != 0);
  EXPECT_TRUE(a->isOnNavMesh() || o->id() != 0);
  a->set_enabled(false);
  tw.Step();
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_NE(o->id(), 0u);
  o->set_enabled(false);
  a->set_enabled(true);
  tw.Step();
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_EQ(o->id(), 0u);
}

// Two floors with a gap between them and an authored jump across.
struct GapScene : NavScene {
  OffMeshLink* link = nullptr;
  void SetUp() override {
    // The floors end at x = -1 and x = 1, leaving a gap of 2. The link ends at -1.5 and 1.5 lie
    // half a unit inside each floor, so both have mesh under them.
    Slab("FloorA", {-5.5f, -0.1f, 0}, {9, 0.2f, 6}, true);
    Slab("FloorB", {5.5f, -0.1f, 0}, {9, 0.2f, 6}, true);
    GameObject* jump = w.CreateGameObject("Jump");
    GameObject* s = w.CreateGameObject("Start", jump->transform());
    GameObject* e = w.CreateGameObject("End", jump->transform());
    s->transform()->SetPosition({-1.5f, 0, 0});
    e->transform()->SetPosition({1.5f, 0, 0});
    link = jump->AddComponent<OffMeshLink>();
    link->startTransform = s->transform();
    link->endTransform = e->transform();
    // The end transforms are set after the component was added, so navigation is told to take the
    // finished link into its next build.
    nav.MarkDirty();
  }
};

TEST_F(GapScene, PathUsesTheLinkOnlyWhileItExists) {
  NavMeshPath path;
  ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, nav::kAllAreas, path));
  EXPECT_EQ(path.status, nav::PathStatus::Complete);
  ASSERT_EQ(nav.mesh()->linkCount(), 1);
  // Walkable area only: the jump area is excluded, the far side cannot be reached.
  ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, 1u << nav::kAreaWalkable, path));
  EXPECT_EQ(path.status, nav::PathStatus::Partial);
  // Neither a step nor MarkDirty follows, so disabling the link must by itself affect the very
  // next query.
  link->set_enabled(false);
  ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, nav::kAllAreas, path));
  EXPECT_EQ(path.status, nav::PathStatus::Partial);
}

TEST_F(GapScene, LinkTraversedByHand) {
  NavMeshAgent* a = Agent("Bot", {-5, 0, 0});
  a->autoTraverseOffMeshLink = false;
  ASSERT_TRUE(a->SetDestination({5, 0, 0}));
  ASSERT_TRUE(tw.StepUntil([&] { return a->isOnOffMeshLink(); }, 5));
  OffMeshLinkData d = a->currentOffMeshLinkData();
  ASSERT_TRUE(d.valid);
  EXPECT_EQ(d.offMeshLink, link);
  EXPECT_NEAR(d.endPos.x, 1.5f, 0.15f);
  EXPECT_NEAR(d.startPos.x, -1.5f, 0.15f);
  // It waits on the link while the game carries it across.
  Vector3 held = a->transform()->position();
  // A point in mid-air, far from any mesh. The exact comparison after ten steps shows that the
  // agent neither pulls the object back nor moves it while on the link.
  a->transform()->SetPosition({0, 2, 0});
  tw.Step(10);
  EXPECT_TRUE(a->isOnOffMeshLink());
  EXPECT_EQ(a->transform()->position(), (Vector3{0, 2, 0}));
  EXPECT_LT(Flat(held, d.startPos), 0.6f);
  // Moves the agent to the link's end at once. The destination is not set again, so the rest of
  // the path must have survived the crossing.
  a->CompleteOffMeshLink();
  EXPECT_FALSE(a->isOnOffMeshLink());
  EXPECT_NEAR(a->transform()->position().x, 1.5f, 0.15f);
  ASSERT_TRUE(tw.StepUntil([&] { return Flat(a->transform()->position(), {5, 0, 0}) < 0.1f; }, 5));
}

TEST_F(GapScene, LinkTraversedAutomatically) {
  NavMeshAgent* a = Agent("Bot", {-5, 0, 0});
  ASSERT_TRUE(a->SetDestination({5, 0, 0}));
  EXPECT_TRUE(tw.StepUntil([&] { return Flat(a->transform()->position(), {5, 0, 0}) < 0.1f; }, 8));
}

TEST_F(DoorScene, AgentGoesAroundAStandingObstacle) {
  GameObject* post = w.CreateGameObject("Standing");
  post->transform()->SetPosition({-3, 0, -2});
  auto* o = post->AddComponent<NavMeshObstacle>();
  o->radius = 0.5f;
  NavMeshAgent* a = Agent("Bot", {-8, 0, -2});
  ASSERT_TRUE(a->SetDestination({-1.5f, 0, -2}));  // the straight line runs through the obstacle
  float nearest = 100, maxDev = 0;
  bool arrived = tw.StepUntil(
      [&] {
        Vector3 p = a->transform()->position();
        nearest = std::min(nearest, Flat(p, {-3, 0, -2}));
        // The straight line lies at z = -2, so p.z + 2 is the sideways distance from it.
        maxDev = std::max(maxDev, std::fabs(p.z + 2));
        return Flat(p, {-1.5f, 0, -2}) < 0.1f;
      },
      10);
  EXPECT_TRUE(arrived);
  EXPECT_GT(nearest, 0.95f);  // never inside radius 0.5 + 0.5
  EXPECT_GT(maxDev, 0.5f);
}

// A corridor 3 wide: two agents meet head on; the less important one gives way.
TEST_F(NavScene, LowerPriorityAgentGivesWayInACorridor) {
  Floor(-10, 10, -1.5f, 1.5f);
  NavMeshAgent* vip = Agent("Important", {-8, 0, 0}, 10);
  // Starts 0.05 off the centre line, so the two agents do not meet in perfect symmetry.
  NavMeshAgent* low = Agent("Yielding", {8, 0, 0.05f}, 90);
  ASSERT_TRUE(vip->SetDestination({8, 0, 0}));
  ASSERT_TRUE(low->SetDestination({-8, 0, 0}));
  float vipDev = 0, lowDev = 0, closest = 100;
  bool done = tw.StepUntil(
      [&] {
        Vector3 p = vip->transform()->position(), q = low->transform()->position();
        vipDev = std::max(vipDev, std::fabs(p.z));
        lowDev = std::max(lowDev, std::fabs(q.z));
        closest = std::min(closest, Flat(p, q));
        return Flat(p, {8, 0, 0}) < 0.15f && Flat(q, {-8, 0, 0}) < 0.15f;
      },
      15);
  EXPECT_TRUE(done);
  // Two radii of 0.5 make 1.0 at touching distance, and 0.1 of overlap is tolerated.
  EXPECT_GT(closest, 0.9f);
  EXPECT_GT(lowDev, 0.4f);
  // Compares shares of the swerve: if the yielding agent moves 0.8 aside, the important one must
  // stay under 0.4.
  EXPECT_LT(vipDev, lowDev * 0.5f);
}

}  // namespace

namespace {

// Authored the way the map builder writes maps: colliders with navmesh markers, a jump
// between two platforms, and the debug view of what results.
TEST_F(NavScene, AuthoredPrefabBuildsTheMeshWithItsLink) {
  // The link names its ends by paths that start below the root, so "Map" is not part of them. The
  // crate's collider is raised by half its height and spans y from 0 to 1.
  const char* text = R"({ "root": { "name": "Map", "children": [
    { "name": "FloorA", "position": [-5.5, -0.1, 0], "components": [
        { "type": "BoxCollider", "size": [9, 0.2, 6] }, { "type": "NavMeshSource", "area": "Walkable" } ] },
    { "name": "FloorB", "position": [5.5, -0.1, 0], "components": [
        { "type": "BoxCollider", "size": [9, 0.2, 6] }, { "type": "NavMeshSource", "area": "Walkable" } ] },
    { "name": "Crate", "position": [-5, 0, 0], "layer": "HitObject", "components": [
        { "type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 1, 1] },
        { "type": "NavMeshSource", "area": "Not Walkable" } ] },
    { "name": "Jump", "children": [
        { "name": "Start", "position": [-1.5, 0, 0] }, { "name": "End", "position": [1.5, 0, 0] } ],
      "components": [ { "type": "OffMeshLink", "start": "Jump/Start", "end": "Jump/End", "bidirectional": true } ] }
  ] } })";
  Prefab prefab{"test/Map", JsonDocument::Parse(text, "test/Map.json")};
  GameObject* map = w.Instantiate(prefab);
  ASSERT_NE(map, nullptr);
  tw.Step();
  auto mesh = nav.mesh();
  ASSERT_NE(mesh, nullptr);
  // The link is authored as bidirectional yet counts once.
  EXPECT_EQ(mesh->linkCount(), 1);
  NavMeshHit hit;
  // The point lies on the crate's top at y = 1, and the reach of 0.3 is too short to find the
  // floor at y = 0 instead.
  EXPECT_FALSE(nav.SamplePosition({-5, 1, 0}, &hit, 0.3f, nav::kAllAreas));  // crate top is not walkable
  NavMeshPath path;
  ASSERT_TRUE(nav.CalculatePath({-8, 0, 0}, {5, 0, 0}, nav::kAllAreas, path));
  EXPECT_EQ(path.status, nav::PathStatus::Complete);

  std::vector<NavDebugLine> lines;
  nav.CollectDebugLines(lines);
  EXPECT_GT(lines.size(), 8u);
  std::vector<PhysicsDebugLine> boxes;
  w.GetService<Physics>()->CollectDebugLines(boxes);
  // A box has 12 edges, and the two floors and the crate are the only colliders. The jump has
  // none.
  EXPECT_EQ(boxes.size(), 3u * 12u);  // one outline per collider

  // Unloading the map takes the mesh with it.
  w.Destroy(map);
  tw.Step(2);
  // With no sources left there is no mesh at all, and a path query then returns false instead of a
  // partial path.
  EXPECT_EQ(nav.mesh(), nullptr);
  EXPECT_FALSE(nav.CalculatePath({-8, 0, 0}, {5, 0, 0}, nav::kAllAreas, path));
}

TEST_F(NavScene, BadAuthoredAreaNamesTheFileAndField) {
  const char* text = R"({ "root": { "name": "Bad", "components": [
      { "type": "BoxCollider" }, { "type": "NavMeshSource", "area": "Lava" } ] } })";
  Prefab prefab{"test/Bad", JsonDocument::Parse(text, "test/Bad.json")};
  GameObject* go = nullptr;
  try {
    // A refusal may arrive as an exception or as null with a logged message. Logging the caught
    // text lets one search of the log cover both.
    go = w.Instantiate(prefab);
  } catch (const ContentError& e) {
    w.log().Error(e.what());
  }
  EXPECT_EQ(go, nullptr);
  bool named = false;
  // File, field and an accepted value must stand in the same line, so that the message alone is
  // enough to correct the prefab.
  for (const std::string& l : w.log().Lines())
    if (l.find("test/Bad.json") != std::string::npos && l.find("area") != std::string::npos &&
        l.find("Walkable") != std::string::npos)
      named = true;
  EXPECT_TRUE(named);
}

}  // namespace

TEST_F(DoorScene, StaleAgentAndObstacleHandlesAreRefusedOnceTheirSlotIsReused) {
  nav::AgentSim* sim = nav.sim();
  ASSERT_NE(sim, nullptr);
  nav::AgentId old = sim->AddAgent({-5, 0, 0}, {});
  ASSERT_TRUE(sim->Valid(old));
  sim->RemoveAgent(old);
  nav::AgentId now = sim->AddAgent({5, 0, 0}, {});  // takes the freed slot
  // The slot is the same but the handle is not, which is how the simulation tells the old owner
  // from the new one.
  EXPECT_EQ(slot_handle::Slot(now), slot_handle::Slot(old));
  EXPECT_FALSE(sim->Valid(old));
  // Reading through a stale handle throws, while removing or changing through one is silently
  // ignored.
  EXPECT_THROW(sim->position(old), std::out_of_range);
  sim->RemoveAgent(old);  // a second removal through the stale handle leaves the new agent alone
  ASSERT_TRUE(sim->Valid(now));
  EXPECT_GT(sim->position(now).x, 4.0f);

  nav::ObstacleId gone = sim->AddObstacle({-5, 0, 2}, 1);
  sim->RemoveObstacle(gone);
  nav::ObstacleId post = sim->AddObstacle({5, 0, 2}, 1);
  EXPECT_EQ(slot_handle::Slot(post), slot_handle::Slot(gone));
  sim->RemoveObstacle(gone);  // stale: the new post stays
  // Had this reached the reused slot, the post would now stand at the origin with radius 5, and
  // the walk below would no longer match.
  sim->SetObstacle(gone, {0, 0, 0}, 5);  // stale: ignored
  // An agent walking at the post still steers around it, where it was put.
  nav::AgentId walker = sim->AddAgent({5, 0, -2}, {});
  ASSERT_TRUE(sim->SetDestination(walker, {5, 0, 4}));
  float closest = 100;
  // Three seconds of simulated time, driven without the world's step. The agent added earlier
  // still stands at (5, 0, 0), also on the walker's straight line.
  for (int i = 0; i < 180; ++i) {
    sim->Update(1.0f / 60);
    Vector3 p = sim->position(walker);
    closest = std::min(closest, std::hypot(p.x - 5, p.z - 2));
  }
  EXPECT_GT(sim->position(walker).z, 3.0f);  // it went past the post
  EXPECT_GT(closest, 1.2f);                  // around it: its radius plus the post's, give or take
}
