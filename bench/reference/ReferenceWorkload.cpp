// The reference workload on our host: the level of layout.txt in the collision world and
// on a Recast navmesh, 20 agents walking to random targets (14 hiders, 6 seekers), and
// every seeker casting a 19-ray hammer fan and a sight ray to each hider, 9000 frames of
// 1/60 s. Prints the figures as "RESULT name=value" lines, like the peer's run.
//
//   reference_workload [--frames N] [--layout FILE] [--bakes N] [--every-crossing] [--ray-by-ray] [--slowest N]
//                      [--cpu-times]
//
// --every-crossing makes paths carry a point at every polygon edge they cross as well as
// at the corners, which is the shape of the peer's paths (only the point count changes).
// The hammer fan goes through the collision world's fan query, as the game's swings do
// (each ray's answer is the same as its own Raycast); --ray-by-ray casts the 19 rays one
// by one instead. --slowest N lists the N slowest frames with where their time went (the
// collision world's step, the agents, the rays) and how many agents were retargeted, and
// sums the same over the frames at or above the p99. --cpu-times adds the workload's CPU
// time per frame (this thread's: on a busy machine it leaves out the time other processes
// held the core), at the cost of two clock reads a frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReferenceLayout.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CollisionWorld.h"

using eng::Quaternion;
using eng::Vector3;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kAgentR = 0.4f, kAgentH = 1.8f, kAgentY = 0.05f, kSpeed = 4.0f;
constexpr float kArrive = 0.5f, kWaypointEps = 0.1f;
constexpr int kRetargetFrames = 720, kFanRays = 19, kHz = 60;
constexpr float kFanStep = 15.0f, kFanLen = 5.0f, kFanEye = 2.5f, kLosEye = 1.0f, kLosMax = 100.0f;
constexpr int kLevelLayer = 0, kAgentLayer = 1;

double Us(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }
// This thread's CPU time in microseconds: on a busy machine it leaves out the time other
// processes held the core, which wall time counts.
double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

struct Stats {
  double mean, p99, max;
};
Stats Summarize(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  double s = 0;
  for (double x : v) s += x;
  size_t n = v.size();
  size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1;  // nearest rank
  return {s / static_cast<double>(n), v[rank], v[n - 1]};
}

void AddLevelBox(eng::phys::CollisionWorld& w, eng::nav::NavBuildInput& nav, Vector3 c, Vector3 size) {
  eng::phys::ShapeDesc d;
  d.type = eng::phys::ShapeType::Box;
  d.size = size;
  auto id = w.Add(d, kLevelLayer, false);
  w.SetPose(id, c, Quaternion::identity());
  nav.AddBox(c, Quaternion::identity(), size, eng::nav::kAreaWalkable);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = kHz * 150;
  int bakes = 5;
  int slowest = 0;
  bool everyCrossing = false, rayByRay = false, cpuTimes = false;
  std::string layoutPath = HS_REFERENCE_LAYOUT;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--bakes" && i + 1 < argc) bakes = std::max(1, std::atoi(argv[++i]));
    else if (a == "--layout" && i + 1 < argc) layoutPath = argv[++i];
    else if (a == "--slowest" && i + 1 < argc) slowest = std::max(0, std::atoi(argv[++i]));
    else if (a == "--every-crossing") everyCrossing = true;
    else if (a == "--cpu-times") cpuTimes = true;
    else if (a == "--ray-by-ray") rayByRay = true;
    else {
      std::fprintf(stderr, "usage: %s [--frames N] [--bakes N] [--layout layout.txt] [--every-crossing] [--ray-by-ray] [--slowest N] [--cpu-times]\n", argv[0]);
      return 2;
    }
  }

  bench::Layout L;
  L.Generate();
  {
    std::ifstream in(layoutPath, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "ERROR: cannot read the reference layout %s\n", layoutPath.c_str());
      return 3;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (ss.str() != L.Describe()) {
      std::fprintf(stderr, "ERROR: generated layout differs from %s\n", layoutPath.c_str());
      return 3;
    }
    std::printf("layout: matches %s\n", layoutPath.c_str());
  }

  // ---- level: collision world and navmesh input ----------------------------------------
  eng::phys::CollisionWorld world;
  world.SetLayerCollision(kAgentLayer, kAgentLayer, false);  // agents meet only the level
  eng::nav::NavBuildInput navIn;
  const float F = static_cast<float>(bench::Layout::kFloor);
  AddLevelBox(world, navIn, {F * 0.5f, -0.1f, F * 0.5f}, {F, 0.2f, F});
  for (auto& w : L.walls) {
    Vector3 c{static_cast<float>((w[0] + w[2]) * 0.5), 1.5f, static_cast<float>((w[1] + w[3]) * 0.5)};
    AddLevelBox(world, navIn, c, {static_cast<float>(w[2] - w[0]), 3.0f, static_cast<float>(w[3] - w[1])});
  }
  for (auto& f : L.furniture)
    AddLevelBox(world, navIn, {static_cast<float>(f[0]), 0.5f, static_cast<float>(f[1])}, {1, 1, 1});

  eng::nav::NavBuildSettings ns;  // cell 0.1/0.1, radius 0.4, height 1.8, climb 0.3, slope 45
  std::vector<double> bakeMs;
  std::shared_ptr<eng::nav::NavMesh> nav;
  eng::nav::NavBuildStats bs;
  for (int i = 0; i < bakes; ++i) {
    std::string err;
    nav = eng::nav::NavMesh::Build(navIn, ns, &err, &bs);
    if (!nav) {
      std::fprintf(stderr, "ERROR: %s\n", err.c_str());
      return 4;
    }
    bakeMs.push_back(bs.milliseconds);
  }
  std::vector<double> sortedBake = bakeMs;
  std::sort(sortedBake.begin(), sortedBake.end());
  double bakeMedian = sortedBake[sortedBake.size() / 2];

  // ---- agents ------------------------------------------------------------------------------
  const int N = bench::Layout::kAgents, NH = bench::Layout::kHiders;
  struct Agent {
    eng::phys::BodyId body;
    bench::Lcg rng{0};
    Vector3 pos;
    Vector3 target;
    std::vector<Vector3> path;
    size_t wp = 0;
    int tframe = -1;
    Vector3 fwd{0, 0, 1};
  };
  std::vector<Agent> agents(static_cast<size_t>(N));
  for (int i = 0; i < N; ++i) {
    Agent& a = agents[static_cast<size_t>(i)];
    eng::phys::ShapeDesc d;
    d.type = eng::phys::ShapeType::Capsule;
    d.radius = kAgentR;
    d.height = kAgentH;
    d.center = {0, kAgentH * 0.5f, 0};
    a.body = world.Add(d, kAgentLayer, false);
    a.pos = {static_cast<float>(L.spawns[static_cast<size_t>(i)][0]), kAgentY,
             static_cast<float>(L.spawns[static_cast<size_t>(i)][1])};
    world.SetPose(a.body, a.pos, Quaternion::identity());
    a.rng = bench::Lcg(L.agentSeeds[static_cast<size_t>(i)]);
  }
  float fanCos[kFanRays], fanSin[kFanRays];
  for (int k = 0; k < kFanRays; ++k) {
    float ang = 0;
    if (k > 0) ang = kFanStep * static_cast<float>((k + 1) / 2) * (k % 2 == 1 ? 1.0f : -1.0f);
    fanCos[k] = std::cos(ang * 3.14159265358979f / 180.0f);
    fanSin[k] = std::sin(ang * 3.14159265358979f / 180.0f);
  }

  std::vector<eng::phys::BodyId> fanBodies;
  long long retargets = 0, timeouts = 0, emptyPaths = 0, pathPoints = 0, rays = 0, fanHits = 0, losVisible = 0;
  std::vector<double> workUs(static_cast<size_t>(frames)), workCpuUs(static_cast<size_t>(frames));
  // Per frame, for the slowest-frames report: the step, the agents and the rays apart, and
  // how many agents were retargeted (each one a closest-point and a path query).
  std::vector<float> stepUsF(static_cast<size_t>(frames)), agentsUsF(static_cast<size_t>(frames)),
      raysUsF(static_cast<size_t>(frames));
  std::vector<int> retargetsF(static_cast<size_t>(frames));
  double agentsUs = 0, raysUs = 0;
  const float dt = 1.0f / kHz;
  auto retarget = [&](Agent& a, int frame) {
    auto p = L.RandomWalkable(a.rng);
    Vector3 q{static_cast<float>(p[0]), 0, static_cast<float>(p[1])};
    Vector3 t = q;
    nav->ClosestPoint(q, {2, 4, 2}, eng::nav::kAllAreas, &t);
    nav->CalculatePath(a.pos, t, eng::nav::kAllAreas, a.path, nullptr, everyCrossing);
    a.target = t;
    a.wp = 0;
    a.tframe = frame;
    ++retargets;
    pathPoints += static_cast<long long>(a.path.size());
    if (a.path.empty()) ++emptyPaths;
  };

  auto tStart = Clock::now();
  for (int frame = 0; frame < frames; ++frame) {
    const double c0 = cpuTimes ? ThreadCpuUs() : 0;
    auto t0 = Clock::now();
    world.Step();
    auto tStep = Clock::now();
    const long long retargetsBefore = retargets;
    for (auto& a : agents) {
      float tdx = a.pos.x - a.target.x, tdz = a.pos.z - a.target.z;
      if (a.tframe < 0) {
        retarget(a, frame);
      } else if (frame - a.tframe >= kRetargetFrames) {
        ++timeouts;
        retarget(a, frame);
      } else if (tdx * tdx + tdz * tdz < kArrive * kArrive) {
        retarget(a, frame);
      }
      Vector3 vel{0, 0, 0};
      while (a.wp < a.path.size()) {
        const Vector3& w = a.path[a.wp];
        float dx = w.x - a.pos.x, dz = w.z - a.pos.z;
        float d = std::sqrt(dx * dx + dz * dz);
        if (d < kWaypointEps) {
          ++a.wp;
        } else {
          a.fwd = {dx / d, 0, dz / d};
          vel = a.fwd * kSpeed;
          break;
        }
      }
      if (vel.x != 0 || vel.z != 0) {
        auto r = world.MoveCapsule(a.body, vel * dt, 0.001f, 45.0f);
        // Feet held at a fixed height, like the peer's locked vertical axis.
        a.pos = {r.position.x, r.position.y - kAgentH * 0.5f, r.position.z};
        if (std::fabs(a.pos.y - kAgentY) > 1e-4f) {
          a.pos.y = kAgentY;
          world.SetPose(a.body, a.pos, Quaternion::identity());
        }
      }
    }
    auto t1 = Clock::now();
    for (int s = NH; s < N; ++s) {
      const Agent& sk = agents[static_cast<size_t>(s)];
      Vector3 eye = sk.pos + Vector3{0, kFanEye, 0};
      const Vector3& f = sk.fwd;
      Vector3 dirs[kFanRays];
      for (int k = 0; k < kFanRays; ++k) {
        float c = fanCos[k], sn = fanSin[k];
        dirs[k] = {f.x * c + f.z * sn, 0, -f.x * sn + f.z * c};
        ++rays;
        if (rayByRay && world.Raycast(eye, dirs[k], kFanLen, 0xFFFFFFFFu, true, nullptr, sk.body)) ++fanHits;
      }
      if (!rayByRay) {
        uint64_t hitRays = 0;
        world.RayFanAll(eye, dirs, kFanRays, kFanLen, 0xFFFFFFFFu, true, fanBodies, sk.body, &hitRays);
        fanHits += __builtin_popcountll(hitRays);
      }
      Vector3 from = sk.pos + Vector3{0, kLosEye, 0};
      for (int h = 0; h < NH; ++h) {
        Vector3 to = agents[static_cast<size_t>(h)].pos + Vector3{0, kLosEye, 0};
        Vector3 dv = to - from;
        float dl = std::min(dv.magnitude(), kLosMax);
        eng::phys::RayHit hit;
        ++rays;
        if (dl > 0 && world.Raycast(from, dv, dl, 0xFFFFFFFFu, true, &hit, sk.body) &&
            hit.body == agents[static_cast<size_t>(h)].body)
          ++losVisible;
      }
    }
    auto t2 = Clock::now();
    if (cpuTimes) workCpuUs[static_cast<size_t>(frame)] = ThreadCpuUs() - c0;
    agentsUs += Us(t0, t1);
    raysUs += Us(t1, t2);
    workUs[static_cast<size_t>(frame)] = Us(t0, t2);
    stepUsF[static_cast<size_t>(frame)] = static_cast<float>(Us(t0, tStep));
    agentsUsF[static_cast<size_t>(frame)] = static_cast<float>(Us(tStep, t1));
    raysUsF[static_cast<size_t>(frame)] = static_cast<float>(Us(t1, t2));
    retargetsF[static_cast<size_t>(frame)] = static_cast<int>(retargets - retargetsBefore);
  }
  double wallS = Us(tStart, Clock::now()) / 1e6;

  double sx = 0, sz = 0;
  for (auto& a : agents) sx += a.pos.x, sz += a.pos.z;
  Stats w = Summarize(workUs);
  double simS = static_cast<double>(frames) / kHz;
  std::printf("navmesh_polygons=%d navmesh_vertices=%d detail_triangles=%d\n", nav->polygonCount(),
              nav->vertexCount(), bs.detailTriangles);
  std::printf("static_boxes=%zu (floor 1, walls %zu, furniture %zu) doors=%zu agents=%d frames=%d\n",
              1 + L.walls.size() + L.furniture.size(), L.walls.size(), L.furniture.size(), L.doors.size(), N, frames);
  std::printf(
      "checksum: retargets=%lld timeouts=%lld empty_paths=%lld path_points=%lld rays=%lld fan_hits=%lld "
      "los_visible=%lld sum_x=%.4f sum_z=%.4f\n",
      retargets, timeouts, emptyPaths, pathPoints, rays, fanHits, losVisible, sx, sz);
  std::printf("workload_split_ms_mean: agents(retarget+path follow+capsule move)=%.4f seeker_rays=%.4f\n",
              agentsUs / 1000.0 / frames, raysUs / 1000.0 / frames);
  if (slowest > 0) {
    std::vector<int> order(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) order[static_cast<size_t>(i)] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return workUs[static_cast<size_t>(a)] > workUs[static_cast<size_t>(b)];
    });
    auto row = [&](int f) {
      size_t i = static_cast<size_t>(f);
      std::printf("  frame %5d  %8.1f us  step %7.1f  agents %7.1f  rays %7.1f  retargets %d\n", f, workUs[i],
                  stepUsF[i], agentsUsF[i], raysUsF[i], retargetsF[i]);
    };
    std::printf("slowest frames:\n");
    for (int k = 0; k < std::min(slowest, frames); ++k) row(order[static_cast<size_t>(k)]);
    double st = 0, ag = 0, ra = 0, rt = 0, n = 0;
    for (int f : order) {
      size_t i = static_cast<size_t>(f);
      if (workUs[i] < w.p99) break;
      st += stepUsF[i], ag += agentsUsF[i], ra += raysUsF[i], rt += retargetsF[i], n += 1;
    }
    if (n > 0)
      std::printf("frames at or above the p99 (%.0f): mean step %.1f us, agents %.1f us, rays %.1f us, retargets %.2f\n",
                  n, st / n, ag / n, ra / n, rt / n);
  }
  std::string all;
  for (double b : bakeMs) {
    if (!all.empty()) all += ',';
    all += std::to_string(b);
  }
  std::printf("navmesh_bake_ms_all=[%s]\n", all.c_str());
  std::printf("RESULT navmesh_bake_ms=%.3f (median of %d builds; first %.3f)\n", bakeMedian, bakes, bakeMs[0]);
  std::printf("RESULT simulated_s=%.1f frames=%d wall_s=%.3f\n", simS, frames, wallS);
  std::printf("RESULT sim_seconds_per_wall_second=%.2f\n", simS / wallS);
  if (cpuTimes) {
    Stats wc = Summarize(workCpuUs);
    std::printf("RESULT workload_cpu_ms_per_frame_mean=%.4f workload_cpu_ms_per_frame_p99=%.4f (max %.4f)\n",
                wc.mean / 1000.0, wc.p99 / 1000.0, wc.max / 1000.0);
  }
  std::printf("RESULT workload_ms_per_frame_mean=%.4f workload_ms_per_frame_p99=%.4f (max %.4f)\n", w.mean / 1000.0,
              w.p99 / 1000.0, w.max / 1000.0);
  std::printf("RESULT retargets=%lld timeouts=%lld path_points=%lld rays=%lld fan_hits=%lld los_visible=%lld\n",
              retargets, timeouts, pathPoints, rays, fanHits, losVisible);
  return 0;
}
