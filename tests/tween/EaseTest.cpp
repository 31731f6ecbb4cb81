/*
 * Checks the easing functions as pure maths, without a tween manager: values worked out by hand,
 * the shared rule that a curve goes from 0 to 1, the overshoot of the back curves, and the
 * conversion between curves and names. Two tests walk the enum by number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace eng {
namespace {

TEST(Ease, KnownPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Midpoints follow from the formulas: OutQuad is 1 - 0.5² = 0.75, and OutBounce is 7.5625 × (0.5
  // - 6/11)² + 0.75 = 0.765625.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 1.0f - std::cos(0.25f * 3.14159265f)},
      {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
      {Ease::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveRunsFromZeroToOne) {
  // Relies on InOutBounce being the last enumerator; a curve added after it would go untested.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_FLOAT_EQ(EvaluateEase(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_FLOAT_EQ(EvaluateEase(e, 1.0f), 1.0f) << EaseName(e);
    // Close to the ends the curves are continuous (no jump into the clamped value).
    EXPECT_NEAR(EvaluateEase(e, 0.999999f), 1.0f, 0.01f) << EaseName(e);
    // The tolerance leaves room for the exponential curves: 2^(10(t - 1)) is about 0.001 at 0, not
    // 0.
    EXPECT_NEAR(EvaluateEase(e, 0.000001f), 0.0f, 0.01f) << EaseName(e);
  }
}

TEST(Ease, OutBackOvershootsThenSettles) {
  float peak = 0;
  // The curve peaks near t = 0.58, so steps of 0.01 come close enough to its top of 1.10. An
  // overshoot of 3 peaks at 1.25.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, EvaluateEase(Ease::OutBack, i / 100.0f));
  EXPECT_GT(peak, 1.09f);  // about 10% past the end with the usual overshoot
  EXPECT_LT(peak, 1.11f);
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutBack, 1.0f), 1.0f);
  // A larger overshoot goes further.
  float bigger = 0;
  for (int i = 0; i <= 100; ++i) bigger = std::max(bigger, EvaluateEase(Ease::OutBack, i / 100.0f, 3.0f));
  EXPECT_GT(bigger, peak);
  // In-back dips below 0 first.
  EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
}

TEST(Ease, NamesRoundTrip) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    Ease e = static_cast<Ease>(i), back = Ease::Linear;
    ASSERT_TRUE(ParseEase(EaseName(e), &back));
    EXPECT_EQ(back, e);
  }
  Ease e;
  // The first letter may be lower case.
  EXPECT_TRUE(ParseEase("outBack", &e));
  EXPECT_EQ(e, Ease::OutBack);
  EXPECT_FALSE(ParseEase("OutWobble", &e));
}

}  // namespace
}  // namespace eng
