// Collision and navigation costs on a house-sized map (30 x 30, ten rooms with doors,
// sixty pieces of furniture: the reference layout): the navmesh build, one frame of 20
// agents walking to random targets, and a hammer fan of 19 rays of length 5.
// Targets in release builds: build < 50 ms, 20 agents < 0.2 ms per frame, fan < 20 us.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ReferenceLayout.h"
#include "engine/nav/AgentSim.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CollisionWorld.h"

using eng::Quaternion;
using eng::Vector3;

namespace {

struct House {
  bench::Layout layout;
  eng::phys::CollisionWorld world;
  eng::nav::NavBuildInput navIn;
  std::shared_ptr<eng::nav::NavMesh> mesh;
  static constexpr int kMapLayer = 11, kHitLayer = 10;

  House() {
    layout.Generate();
    auto box = [&](Vector3 c, Vector3 s, int layer) {
      eng::phys::ShapeDesc d;
      d.size = s;
      auto id = world.Add(d, layer, false);
      world.SetPose(id, c, Quaternion::identity());
      navIn.AddBox(c, Quaternion::identity(), s, layer == kHitLayer ? eng::nav::kAreaNotWalkable : eng::nav::kAreaWalkable);
    };
    box({15, -0.1f, 15}, {30, 0.2f, 30}, kMapLayer);
    for (auto& w : layout.walls)
      box({float((w[0] + w[2]) / 2), 1.5f, float((w[1] + w[3]) / 2)}, {float(w[2] - w[0]), 3, float(w[3] - w[1])},
          kMapLayer);
    for (auto& f : layout.furniture) box({float(f[0]), 0.5f, float(f[1])}, {1, 1, 1}, kHitLayer);
    mesh = eng::nav::NavMesh::Build(navIn, {});
    // As a loaded map after its first half second: the still bodies have settled.
    for (uint64_t i = 0; i <= eng::phys::CollisionWorld::kStepsToSettle; ++i) world.Step();
  }
  static House& Get() {
    static House h;
    return h;
  }
};

void BM_NavMeshBuildHouse(benchmark::State& state) {
  House& h = House::Get();
  for (auto _ : state) {
    auto m = eng::nav::NavMesh::Build(h.navIn, {});
    benchmark::DoNotOptimize(m);
    if (!m) state.SkipWithError("build failed");
  }
}
BENCHMARK(BM_NavMeshBuildHouse)->Unit(benchmark::kMillisecond);

void BM_TwentyAgentsFrame(benchmark::State& state) {
  House& h = House::Get();
  eng::nav::AgentSim sim(h.mesh);
  std::vector<eng::nav::AgentId> ids;
  std::vector<bench::Lcg> rng;
  for (int i = 0; i < 20; ++i) {
    auto& s = h.layout.spawns[static_cast<size_t>(i)];
    eng::nav::AgentParams p;
    p.radius = 0.4f;
    p.speed = 4;
    p.priority = 10 + i;
    ids.push_back(sim.AddAgent({float(s[0]), 0, float(s[1])}, p));
    rng.emplace_back(h.layout.agentSeeds[static_cast<size_t>(i)]);
  }
  auto retarget = [&](size_t i) {
    auto t = h.layout.RandomWalkable(rng[i]);
    sim.SetDestination(ids[i], {float(t[0]), 0, float(t[1])});
  };
  for (size_t i = 0; i < ids.size(); ++i) retarget(i);
  for (int i = 0; i < 120; ++i) sim.Update(1.0f / 60);  // get everyone walking
  for (auto _ : state) {
    sim.Update(1.0f / 60);
    state.PauseTiming();
    for (size_t i = 0; i < ids.size(); ++i)
      if (sim.remainingDistance(ids[i]) < 0.5f) retarget(i);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TwentyAgentsFrame)->Unit(benchmark::kMicrosecond);

// The hammer sweep: every hit along each ray on the furniture layer, from a player's
// height, at spots spread over the map.
void BM_RayFan19(benchmark::State& state) {
  House& h = House::Get();
  const uint32_t mask = state.range(0) ? (1u << House::kHitLayer) | (1u << House::kMapLayer) : (1u << House::kHitLayer);
  std::vector<Vector3> dirs;
  for (int k = 0; k < 19; ++k) {
    float ang = k == 0 ? 0.0f : 15.0f * float((k + 1) / 2) * (k % 2 ? 1.0f : -1.0f);
    dirs.push_back(Quaternion::Euler(0, ang, 0) * Vector3::forward());
  }
  std::vector<eng::phys::RayHit> hits;
  size_t spot = 0, total = 0;
  for (auto _ : state) {
    auto& s = h.layout.spawns[spot++ % h.layout.spawns.size()];
    Vector3 eye{float(s[0]), 0.5f, float(s[1])};
    for (const Vector3& d : dirs) total += h.world.RaycastAll(eye, d, 5, mask, false, hits);
  }
  benchmark::DoNotOptimize(total);
  state.counters["hits_per_fan"] = benchmark::Counter(double(total) / double(state.iterations()));
}
BENCHMARK(BM_RayFan19)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One physics step's trigger work on the house: ten room volumes over sixty furniture
// boxes, walls and the floor, with 20 character capsules moving every step (/1) or all
// standing still (/0: a paused match, a lobby).
void BM_TriggerOverlapsStep(benchmark::State& state) {
  House& h = House::Get();
  std::vector<eng::phys::BodyId> rooms, chars;
  for (int room = 0; room < 10; ++room) {
    eng::phys::ShapeDesc d;
    d.size = {6, 3, 15};
    auto id = h.world.Add(d, 7, true);
    h.world.SetPose(id, {float(room % 5) * 6 + 3, 1.5f, float(room / 5) * 15 + 7.5f}, Quaternion::identity());
    rooms.push_back(id);
  }
  for (int i = 0; i < 20; ++i) {
    eng::phys::ShapeDesc d;
    d.type = eng::phys::ShapeType::Capsule;
    d.radius = 0.4f;
    d.height = 1.8f;
    d.center = {0, 0.9f, 0};
    chars.push_back(h.world.Add(d, 12, false));
  }
  std::vector<std::pair<eng::phys::BodyId, eng::phys::BodyId>> pairs;
  float t = 0;
  const bool moving = state.range(0) != 0;
  bool placed = false;
  for (auto _ : state) {
    if (moving || !placed) {
      t += 1.0f / 60;
      for (size_t i = 0; i < chars.size(); ++i) {
        auto& s = h.layout.spawns[i];
        h.world.SetPose(chars[i], {float(s[0]) + std::sin(t + float(i)), 0, float(s[1])}, Quaternion::identity());
      }
      placed = true;
    }
    h.world.ComputeTriggerOverlaps(pairs);
  }
  state.counters["pairs"] = double(pairs.size());
  for (auto id : rooms) h.world.Remove(id);
  for (auto id : chars) h.world.Remove(id);
}
BENCHMARK(BM_TriggerOverlapsStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
