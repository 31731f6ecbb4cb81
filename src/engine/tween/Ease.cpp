/*
 * Computes eased progress from a curve and a time, and converts curves to and from their names.
 * EvaluateEase settles both ends first and then switches to a formula, leaving bounce and elastic
 * to helpers that the in, out and in-out forms share by mirroring. The in-out forms double t and
 * run one half-height curve on each side of 0.5. Name lookup relies on kNames following the order
 * of the Ease enum.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cctype>
#include <cmath>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;

float OutBounce(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// Elastic in: an exponentially growing sine that reaches 1 exactly at t = 1.
float InElastic(float t, float amplitude, float period) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  float s;
  // asin needs an argument of at most 1, so smaller amplitudes are raised to 1, where the shift is
  // a quarter period. Either shift makes amplitude * sin(2 pi * s / period) equal 1, which is why
  // the curve lands on 1.
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    s = period / 4.0f;
  } else {
    s = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
  }
  t -= 1.0f;
  return -(amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period));
}

// ParseEase and EaseName convert between index and enum value by a cast, so a new curve must go in
// the same place in both lists.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

float EvaluateEase(Ease ease, float t, float s, float period) {
  // Exact ends matter because some formulas miss them: InExpo at 0 would give 2^-10, about 0.001.
  // Times outside the range are clamped by the same tests.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    // Doubling t gives each half its own 0 to 1 run: 0.25 becomes 0.5 and returns 0.125, while
    // 0.75 becomes 1.5, then 0.5, and returns 0.875.
    case Ease::InOutQuad: {
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * t * t;
      t -= 1.0f;
      return -0.5f * (t * (t - 2.0f) - 1.0f);
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { t -= 1.0f; return t * t * t + 1.0f; }
    case Ease::InOutCubic: {
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * t * t * t;
      // Shifting by 2 makes the second half run from -1 to 0, so the power ends flat and the added
      // 2 lifts it to 1.
      t -= 2.0f;
      return 0.5f * (t * t * t + 2.0f);
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { t -= 1.0f; return -(t * t * t * t - 1.0f); }
    case Ease::InOutQuart: {
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * t * t * t * t;
      // An even power loses the sign of t, so this half is negated where the cubic and quintic
      // ones are not.
      t -= 2.0f;
      return -0.5f * (t * t * t * t - 2.0f);
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { t -= 1.0f; return t * t * t * t * t + 1.0f; }
    case Ease::InOutQuint: {
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * t * t * t * t * t;
      t -= 2.0f;
      return 0.5f * (t * t * t * t * t + 2.0f);
    }
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo: {
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
      return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
    }
    case Ease::InCirc: return -(std::sqrt(1.0f - t * t) - 1.0f);
    case Ease::OutCirc: { t -= 1.0f; return std::sqrt(1.0f - t * t); }
    case Ease::InOutCirc: {
      t *= 2.0f;
      if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
      t -= 2.0f;
      return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
    }
    case Ease::InElastic: return InElastic(t, s, period > 0 ? period : 0.3f);
    // An out curve is its in curve turned around: time runs backwards and the result is taken from
    // 1.
    case Ease::OutElastic: return 1.0f - InElastic(1.0f - t, s, period > 0 ? period : 0.3f);
    case Ease::InOutElastic: {
      float p = period > 0 ? period : 0.45f;
      if (t < 0.5f) return 0.5f * InElastic(t * 2.0f, s, p);
      return 0.5f + 0.5f * (1.0f - InElastic(2.0f - t * 2.0f, s, p));
    }
    // Negative while t is below s / (s + 1), about 0.63 for the default overshoot; that is the
    // pull back before the move.
    case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: { t -= 1.0f; return t * t * ((s + 1.0f) * t + s) + 1.0f; }
    case Ease::InOutBack: {
      // Each half is drawn at half height, so the overshoot is enlarged to stay visible.
      float k = s * 1.525f;
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * (t * t * ((k + 1.0f) * t - k));
      t -= 2.0f;
      return 0.5f * (t * t * ((k + 1.0f) * t + k) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - t * 2.0f));
      return 0.5f * OutBounce(t * 2.0f - 1.0f) + 0.5f;
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return t;
}

// Ignores letter case and needs the whole name to match; on failure *out is left untouched.
bool ParseEase(std::string_view name, Ease* out) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    std::string_view n = kNames[i];
    if (n.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < n.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(n[k])) == std::tolower(static_cast<unsigned char>(name[k]));
    if (same) {
      *out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

std::string_view EaseName(Ease ease) {
  size_t i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

}  // namespace eng
