// Under a virtual display, the pickup photographs of hs_pickup_shot show what they claim:
// the orange marker over the items, the gates' green doorways, the red heart, and a fog that
// washes out the far rooms while leaving the near ones nearly as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "PngPicture.h"

namespace {

using eng::test::PngPicture;
namespace fs = std::filesystem;

// The share of pixels in the rows [y0, y1) (fractions from the top) that `match`.
double Share(const PngPicture& p, double y0, double y1, const std::function<bool(int, int, int)>& match) {
  long hits = 0, n = 0;
  for (int y = int(y0 * p.h); y < int(y1 * p.h); ++y)
    for (int x = 0; x < p.w; ++x, ++n) {
      const unsigned char* c = p.At(x, p.h - 1 - y);
      hits += match(c[0], c[1], c[2]) ? 1 : 0;
    }
  return n ? double(hits) / n : 0;
}

// Mean colour distance between two pictures over the rows [y0, y1).
double Difference(const PngPicture& a, const PngPicture& b, double y0, double y1) {
  double sum = 0;
  long n = 0;
  for (int y = int(y0 * a.h); y < int(y1 * a.h); ++y)
    for (int x = 0; x < a.w; ++x, ++n) {
      const unsigned char* p = a.At(x, a.h - 1 - y);
      const unsigned char* q = b.At(x, b.h - 1 - y);
      sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
    }
  return n ? sum / (3.0 * 255.0 * n) : 0;
}

}  // namespace

TEST(PickupWindow, PhotographsShowMarkersGatesHeartAndFog) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / "hs_pickup_shot_test";
  fs::remove_all(dir);
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" +
                          std::string(HS_PICKUP_SHOT_BINARY) + "\" \"" + dir.string() + "\" > \"" + dir.string() +
                          ".log\" 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  PngPicture items, gate, heart, fogOff, fogOn;
  ASSERT_TRUE(items.Load(dir / "items.png"));
  ASSERT_TRUE(gate.Load(dir / "gate.png"));
  ASSERT_TRUE(heart.Load(dir / "heart.png"));
  ASSERT_TRUE(fogOff.Load(dir / "fog_off.png"));
  ASSERT_TRUE(fogOn.Load(dir / "fog_on.png"));

  auto orange = [](int r, int g, int b) { return r > 200 && g > 90 && g < 180 && b < 90; };
  auto green = [](int r, int g, int b) { return g > 200 && g > r + 50 && g > b + 30; };
  auto red = [](int r, int g, int b) { return r > 170 && g < 90 && b < 110; };
  EXPECT_GT(Share(items, 0, 1, orange), 0.002) << "no item marker in view";
  EXPECT_GT(Share(gate, 0, 1, green), 0.005) << "no gate doorway in view";
  EXPECT_GT(Share(heart, 0, 1, red), 0.003) << "no heart in view";

  // The far rooms (upper middle of the follow view) change a lot, the floor at the bottom
  // (next to the player) little.
  const double far = Difference(fogOff, fogOn, 0.25, 0.5);
  const double near = Difference(fogOff, fogOn, 0.85, 1.0);
  EXPECT_GT(far, 0.04) << "the fog hardly shows in the distance";
  EXPECT_LT(near, far / 2) << "the fog covers the player's surroundings as much as the distance";
}
