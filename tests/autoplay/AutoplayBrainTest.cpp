// The brain's hands: the pad vector it pushes walks the player exactly where it wants to go,
// whatever way the camera faces.
#include <gtest/gtest.h>

#include <cmath>

#include "game/autoplay/AutoplayBrainTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"

using autoplay::AutoplayBrainTolvik;

namespace {

eng::Vector3 Heading(float yawDegrees) {
  const float r = yawDegrees * eng::Mathf::Deg2Rad;
  return {std::sin(r), 0, std::cos(r)};
}

TEST(AutoplayBrain, ThePadItPushesWalksThePlayerWhereItWants) {
  // Camera headings and wanted directions all round, pivots tilted up or down as the
  // follow camera's pitch leaves them, and wanted directions with a vertical part.
  for (float cam : {0.0f, 37.0f, 90.0f, 179.0f, -135.0f, 270.0f})
    for (float want : {0.0f, 10.0f, 90.0f, 180.0f, -91.0f, 300.0f})
      for (float pitch : {0.0f, 0.4f, -0.3f}) {
        eng::Vector3 pivot = Heading(cam);
        pivot.y = pitch;
        eng::Vector3 w = Heading(want) * 3.0f;
        w.y = -0.5f;
        const eng::Vector2 pad = AutoplayBrainTolvik::PadFor(pivot, w);
        EXPECT_NEAR(pad.magnitude(), 1.0f, 1e-4f);
        const eng::Vector3 walk = PlayerControllerTolvik::WalkDirection(pivot, pad);
        const eng::Vector3 goal = Heading(want);
        EXPECT_NEAR(walk.x, goal.x, 1e-3f) << "camera " << cam << " want " << want;
        EXPECT_NEAR(walk.z, goal.z, 1e-3f) << "camera " << cam << " want " << want;
      }
}

TEST(AutoplayBrain, NoPadWithoutAHeadingOrADirection) {
  EXPECT_EQ(AutoplayBrainTolvik::PadFor({0, 1, 0}, {1, 0, 0}).magnitude(), 0.0f);
  EXPECT_EQ(AutoplayBrainTolvik::PadFor({0, 0, 1}, {0, -2, 0}).magnitude(), 0.0f);
  EXPECT_EQ(AutoplayBrainTolvik::PadFor({0, 0, 1}, {}).magnitude(), 0.0f);
}

TEST(AutoplayBrain, YawBetweenTakesTheShortWay) {
  struct Case { float from, to, turn; };
  for (const Case& c : {Case{0, 90, 90}, Case{0, -90, -90}, Case{170, -170, 20}, Case{-170, 170, -20},
                        Case{0, 179, 179}, Case{-10, 175, -175}, Case{45, 45, 0}})
    EXPECT_NEAR(AutoplayBrainTolvik::YawBetween(Heading(c.from), Heading(c.to)), c.turn, 1e-3f)
        << c.from << " -> " << c.to;
}

}  // namespace
