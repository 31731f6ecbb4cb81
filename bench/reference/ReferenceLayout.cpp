/*
 * Builds the bench level from a seeded generator and prints it as text. Generate() lays out walls
 * and doors first, because furniture must keep clear of the doors, and then draws spawn points
 * through Walkable(), which reads both walls and furniture. It takes its random numbers from a
 * single stream in a fixed order, so one extra or missing draw changes everything after it.
 * Describe() gives the text that the reference workload compares with its layout file before it
 * runs.
 */
#include "ReferenceLayout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bench {

// Call once on a new Layout: the outer walls are assigned, but everything after them is appended.
void Layout::Generate() {
  const double h = kWallT * 0.5;
  walls = {{-h, -h, kFloor + h, h}, {-h, kFloor - h, kFloor + h, kFloor + h}, {-h, -h, h, kFloor + h},
           {kFloor - h, -h, kFloor + h, kFloor + h}};
  for (int c = 1; c < kCols; ++c) {
    double x = c * kRoomW;
    for (int r = 0; r < kRows; ++r) {
      double z0 = r * kRoomD, z1 = z0 + kRoomD, zc = z0 + kRoomD * 0.5;
      // Each dividing wall is two pieces with the door gap between them: for c = 1, r = 0 the door
      // is at (6, 7.5) and the pieces span z 0 to 6.5 and 8.5 to 15.
      doors.push_back({x, zc});
      walls.push_back({x - h, z0, x + h, zc - kDoorW * 0.5});
      walls.push_back({x - h, zc + kDoorW * 0.5, x + h, z1});
    }
  }
  for (int r = 1; r < kRows; ++r) {
    double z = r * kRoomD;
    for (int c = 0; c < kCols; ++c) {
      double x0 = c * kRoomW, x1 = x0 + kRoomW, xc = x0 + kRoomW * 0.5;
      doors.push_back({xc, z});
      walls.push_back({x0, z - h, xc - kDoorW * 0.5, z + h});
      walls.push_back({xc + kDoorW * 0.5, z - h, x1, z + h});
    }
  }
  Lcg rng(12345);
  for (int room = 0; room < kCols * kRows; ++room) {
    double x0 = (room % kCols) * kRoomW, z0 = (room / kCols) * kRoomD;
    std::vector<std::array<double, 2>> placed;
    while (static_cast<int>(placed.size()) < kFurnPerRoom) {
      double cx = x0 + 1.0 + (kRoomW - 2.0) * rng.NextFloat();
      double cz = z0 + 1.0 + (kRoomD - 2.0) * rng.NextFloat();
      bool good = true;
      for (auto& d : doors)
        if (std::fabs(cx - d[0]) < kDoorKeepout && std::fabs(cz - d[1]) < kDoorKeepout) good = false;
      for (auto& p : placed)
        if (good && std::fabs(cx - p[0]) < kFurnSpacing && std::fabs(cz - p[1]) < kFurnSpacing) good = false;
      if (good) placed.push_back({cx, cz});
    }
    furniture.insert(furniture.end(), placed.begin(), placed.end());
  }
  while (static_cast<int>(spawns.size()) < kAgents) {
    auto p = RandomWalkable(rng);
    bool good = true;
    for (auto& q : spawns) {
      double dx = p[0] - q[0], dz = p[1] - q[1];
      if (dx * dx + dz * dz < kSpawnMinDist * kSpawnMinDist) good = false;
    }
    if (good) spawns.push_back(p);
  }
  // The mixing matters: a generator's output is its whole state, so raw outputs used as seeds
  // would give each agent the previous agent's stream, one draw ahead.
  for (int i = 0; i < kAgents; ++i) agentSeeds.push_back(Fmix32(rng.NextU32()));
}

bool Layout::Walkable(double x, double z) const {
  for (auto& w : walls)
    if (w[0] - kClearance < x && x < w[2] + kClearance && w[1] - kClearance < z && z < w[3] + kClearance) return false;
  // Half a box plus the clearance, 0.5 + 0.6 = 1.1, tested per axis, so the blocked area is a
  // square.
  const double e = kFurnSize * 0.5 + kClearance;
  for (auto& f : furniture)
    if (std::fabs(x - f[0]) < e && std::fabs(z - f[1]) < e) return false;
  return true;
}

// Each try takes two draws from the caller's stream. After 1000 failed tries the last point is
// returned even though it is not walkable.
std::array<double, 2> Layout::RandomWalkable(Lcg& r) const {
  double x = 0, z = 0;
  for (int i = 0; i < 1000; ++i) {
    x = kFloor * r.NextFloat();
    z = kFloor * r.NextFloat();
    if (Walkable(x, z)) break;
  }
  return {x, z};
}

namespace {
std::string F6(double x) {
  // Rounds to whole millionths and prints integers. The sign is kept apart because -0.1 becomes
  // -100000, whose whole part is 0 and would lose the minus.
  long long n = static_cast<long long>(std::floor(x * 1000000.0 + 0.5));
  const char* sgn = n < 0 ? "-" : "";
  n = std::llabs(n);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%lld.%06lld", sgn, n / 1000000, n % 1000000);
  return buf;
}
}  // namespace

std::string Layout::Describe() const {
  std::string o = "# hide-and-seek bench layout, LCG seed 12345 (values = floor(v*1e6+0.5)/1e6)\n";
  o += "# wall x0 z0 x1 z1   (box footprint, y 0..3)\n";
  for (auto& w : walls) o += "wall " + F6(w[0]) + " " + F6(w[1]) + " " + F6(w[2]) + " " + F6(w[3]) + "\n";
  o += "# door x z   (centre of a 2-wide gap)\n";
  for (auto& d : doors) o += "door " + F6(d[0]) + " " + F6(d[1]) + "\n";
  o += "# furniture index cx cz   (1x1x1 box, y 0..1; rooms row-major, 6 per room)\n";
  for (size_t i = 0; i < furniture.size(); ++i)
    o += "furniture " + std::to_string(i) + " " + F6(furniture[i][0]) + " " + F6(furniture[i][1]) + "\n";
  o += "# spawn agent x z   (feet; agents 0..13 hiders, 14..19 seekers)\n";
  for (size_t i = 0; i < spawns.size(); ++i)
    o += "spawn " + std::to_string(i) + " " + F6(spawns[i][0]) + " " + F6(spawns[i][1]) + "\n";
  o += "# agent_seed agent u32\n";
  for (size_t i = 0; i < agentSeeds.size(); ++i)
    o += "agent_seed " + std::to_string(i) + " " + std::to_string(agentSeeds[i]) + "\n";
  o += "# first_target agent k x z   (first 3 random_walkable() draws of each agent's own stream, before navmesh "
       "snapping)\n";
  for (size_t i = 0; i < agentSeeds.size(); ++i) {
    // A fresh generator per agent, so these are the same points the workload's agents draw first.
    Lcg r(agentSeeds[i]);
    for (int k = 0; k < 3; ++k) {
      auto p = RandomWalkable(r);
      o += "first_target " + std::to_string(i) + " " + std::to_string(k) + " " + F6(p[0]) + " " + F6(p[1]) + "\n";
    }
  }
  return o;
}

}  // namespace bench
