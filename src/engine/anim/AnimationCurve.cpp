/*
 * Evaluates keyed curves at a time: floats with a tangent on each side of a key, and vectors with
 * one interpolation mode per curve. Both clamp to the end values, find the surrounding keys by
 * binary search and blend them by the fraction u between the two. The search needs ascending
 * times, which the AnimationCurve constructor ensures by sorting, while KeyedVector3 uses its
 * public arrays as they are.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

#include "engine/core/Json.h"

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::FromJson(const JsonNode& node) {
  if (!node.IsArray() || node.size() == 0) node.Fail("a non-empty array of curve keys");
  std::vector<Key> keys;
  bool explicitTangents = false;
  for (size_t i = 0; i < node.size(); ++i) {
    JsonNode k = node[i];
    Key key;
    if (k.IsArray()) {
      if (k.size() != 2) k.Fail("[time, value]");
      key.time = k[0].AsFloat();
      key.value = k[1].AsFloat();
    } else if (k.IsObject()) {
      key.time = k["t"].AsFloat();
      key.value = k["v"].AsFloat();
      key.inTangent = k.GetFloat("in", 0);
      key.outTangent = k.GetFloat("out", 0);
      explicitTangents = true;
    } else {
      k.Fail("a curve key ([t, v] or {\"t\", \"v\", \"in\", \"out\"})");
    }
    keys.push_back(key);
  }
  AnimationCurve c(std::move(keys));
  // One key in object form switches this off for the whole curve; array keys mixed in then keep
  // tangents of 0.
  if (!explicitTangents) {
    // Catmull-Rom style tangents from the neighbours; flat at the ends.
    auto& ks = c.keys_;
    for (size_t i = 0; i < ks.size(); ++i) {
      if (i == 0 || i + 1 == ks.size()) continue;
      float dt = ks[i + 1].time - ks[i - 1].time;
      // The slope runs from the previous key to the next: keys (0, 0), (1, 2) and (4, 8) give the
      // middle one 8 / 4 = 2.
      float s = dt > 0 ? (ks[i + 1].value - ks[i - 1].value) / dt : 0.0f;
      ks[i].inTangent = ks[i].outTangent = s;
    }
  }
  return c;
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The clamps above leave t strictly inside the range, so a key later than t exists and has one
  // before it.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
  const Key& b = *it;
  const Key& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float u = (t - a.time) / dt;
  float u2 = u * u, u3 = u2 * u;
  float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  // Tangents are per unit of time, so dt scales them to fit u. With flat tangents from 0 to 1, u =
  // 0.25 gives 0.15625, a slow start.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Vector3 KeyedVector3::Evaluate(float t) const {
  size_t n = times.size();
  if (n == 0) return {};
  if (n == 1 || t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
  float dt = times[i + 1] - times[i];
  float u = dt > 0 ? (t - times[i]) / dt : 1.0f;
  const Vector3& p1 = values[i];
  const Vector3& p2 = values[i + 1];
  switch (interpolation) {
    case Interpolation::Step: return p1;
    case Interpolation::Linear: return p1 + (p2 - p1) * u;
    case Interpolation::Smooth: {
      // Catmull-Rom on non-uniform times via Hermite with neighbour slopes.
      Vector3 m1 = i > 0 ? (p2 - values[i - 1]) / (times[i + 1] - times[i - 1]) * dt : (p2 - p1);
      Vector3 m2 = i + 2 < n ? (values[i + 2] - p1) / (times[i + 2] - times[i]) * dt : (p2 - p1);
      // m1 and m2 already include dt; where a neighbour is missing at either end, the segment's
      // own difference stands in.
      float u2 = u * u, u3 = u2 * u;
      return p1 * (2 * u3 - 3 * u2 + 1) + m1 * (u3 - 2 * u2 + u) + p2 * (-2 * u3 + 3 * u2) + m2 * (u3 - u2);
    }
  }
  return p1;
}

}  // namespace eng
