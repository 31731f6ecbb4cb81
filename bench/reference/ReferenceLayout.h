#pragma once
// The reference level: a 30 x 30 floor of 5 x 2 rooms with doors, 60 furniture boxes,
// 20 spawn points and per-agent random streams, all from one 32-bit LCG (seed 12345).
// Describe() prints the same text as layout.txt, so the two can be compared byte for byte.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Lcg {
  uint32_t state;
  explicit Lcg(uint32_t s) : state(s) {}
  uint32_t NextU32() {
    state = 1664525u * state + 1013904223u;
    return state;
  }
  double NextFloat() { return NextU32() / 4294967296.0; }
};

inline uint32_t Fmix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

struct Layout {
  static constexpr double kFloor = 30, kRoomW = 6, kRoomD = 15, kWallH = 3, kWallT = 0.2, kDoorW = 2;
  static constexpr int kCols = 5, kRows = 2, kFurnPerRoom = 6, kAgents = 20, kHiders = 14;
  static constexpr double kFurnSize = 1, kDoorKeepout = 2, kFurnSpacing = 2.2, kSpawnMinDist = 1.2, kClearance = 0.6;

  std::vector<std::array<double, 4>> walls;  // x0 z0 x1 z1
  std::vector<std::array<double, 2>> doors;
  std::vector<std::array<double, 2>> furniture;
  std::vector<std::array<double, 2>> spawns;
  std::vector<uint32_t> agentSeeds;

  void Generate();
  bool Walkable(double x, double z) const;
  std::array<double, 2> RandomWalkable(Lcg& r) const;
  std::string Describe() const;
};

}  // namespace bench
