/*
 * Turns one 64-bit seed into a repeatable stream of integers, floats and random points. Seed fills
 * the four state words, NextU64 steps them, and the other methods draw through it, so a result
 * depends on the draws made before it. Integer ranges and points may redraw, so they use a varying
 * number of steps.
 */
#include "engine/core/Random.h"

namespace eng {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  // SplitMix advances x on each call and maps different x to different outputs, so at most one
  // word is zero. An all-zero state would make NextU64 return 0 forever.
  uint64_t x = seed;
  for (auto& s : s_) s = SplitMix(x);
}

uint64_t Random::NextU64() {
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first because hi - lo can overflow int.
  uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
  // Rejection sampling keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // With span 10, limit ends in ...610 and the top values ...610 to ...615 are redrawn; they would
  // favour 0 to 5.
  uint64_t v;
  do v = NextU64();
  while (v >= limit);
  return int(int64_t(lo) + int64_t(v % span));
}

float Random::value() {
  // 24 random bits onto [0, 1] with both ends reachable.
  return float(NextU64() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float lo, float hi) {
  float t = value();
  // Rounding can land just past an end, hence the clamp; a and b order the ends when lo > hi.
  float v = lo + (hi - lo) * t;
  float a = lo < hi ? lo : hi, b = lo < hi ? hi : lo;
  return v < a ? a : (v > b ? b : v);
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    // Points within 0.01 of the centre are redrawn, as normalizing a near-zero vector is
    // unreliable.
    Vector3 p = insideUnitSphere();
    if (p.sqrMagnitude() > 1e-4f) return p.normalized();
  }
}

}  // namespace eng
