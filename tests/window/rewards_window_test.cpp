// The game in a real window under a virtual X display, driven by tests/window/rewards.script:
// a free spin and video spins of the lucky wheel, a milestone claimed while the wheel
// turns, and the first two daily cards (free, then after a video). The script asserts the
// texts and looks on the way; this test checks the run, its events and the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "PngPicture.h"

namespace {

namespace fs = std::filesystem;

bool HaveDisplayRunner() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Stats {
  double r = 0, g = 0, b = 0, var = 0;
};
// Mean colour (0..1) and luminance variance of a region in fractions of the picture, y down.
Stats Region(const eng::test::PngPicture& p, double x0, double y0, double x1, double y1) {
  Stats s;
  double sum2 = 0;
  long n = 0;
  for (int y = int(y0 * p.h); y < int(y1 * p.h); ++y)
    for (int x = int(x0 * p.w); x < int(x1 * p.w); ++x) {
      const unsigned char* px = p.At(x, p.h - 1 - y);
      s.r += px[0] / 255.0, s.g += px[1] / 255.0, s.b += px[2] / 255.0;
      double l = (px[0] + px[1] + px[2]) / 765.0;
      sum2 += l * l;
      ++n;
    }
  if (!n) return s;
  s.r /= n, s.g /= n, s.b /= n;
  double m = (s.r + s.g + s.b) / 3;
  s.var = sum2 / n - m * m;
  return s;
}

// Share of pixels in a region whose colour is saturated (max - min channel above 0.35).
double Colourful(const eng::test::PngPicture& p, double x0, double y0, double x1, double y1) {
  long n = 0, hit = 0;
  for (int y = int(y0 * p.h); y < int(y1 * p.h); ++y)
    for (int x = int(x0 * p.w); x < int(x1 * p.w); ++x) {
      const unsigned char* px = p.At(x, p.h - 1 - y);
      int mx = std::max({px[0], px[1], px[2]}), mn = std::min({px[0], px[1], px[2]});
      hit += (mx - mn) > 90;
      ++n;
    }
  return n ? double(hit) / n : 0;
}

}  // namespace

TEST(RewardsWindow, SpinsTheWheelAndClaimsDailyCards) {
  if (!HaveDisplayRunner()) GTEST_SKIP() << "xvfb-run is not installed";
  if (!fs::exists(HS_GAME_BINARY)) GTEST_SKIP() << "the game is not built: " << HS_GAME_BINARY;
  const fs::path dir = HS_REWARDS_WINDOW_OUT;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string cmd = "cd \"" + dir.string() +
                          "\" && ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" HS_GAME_BINARY
                          "\" --mute --data-dir data --script \"" HS_REWARDS_SCRIPT
                          "\" --ads viewer=watch --ads latency=0.2 --ads rewarded.duration=1"
                          " --ads interstitial.duration=1 > run.log 2>&1";
  std::cout << "[ window ] " << cmd << "\n";
  const int rc = std::system(cmd.c_str());
  const std::string log = ReadAll(dir / "run.log");
  ASSERT_EQ(rc, 0) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);

  // One free spin, two video spins (the tap while the wheel turned did nothing), the
  // daily card bought with a video.
  auto count = [&](const std::string& needle) {
    int n = 0;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("LogEvent ui_btn_click btn=spin ui=spin"), 1);
  EXPECT_EQ(count("LogEvent reward_ui ui=spin"), 2);
  EXPECT_EQ(count("LogEvent reward_ui ui=daily"), 1);

  const char* shots[] = {"rewards_wheel_rest.png", "rewards_wheel_turning.png", "rewards_milestone.png",
                         "rewards_daily_first.png", "rewards_daily_claimed.png", "rewards_prize.png",
                         "rewards_daily_prize.png"};
  eng::test::PngPicture pic[7];
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(pic[i].Load(dir / shots[i])) << shots[i];
  // The wheel (left half) is a disc of bright slot colours; the pointer above it is red.
  for (int i : {0, 1, 2}) {
    SCOPED_TRACE(shots[i]);
    EXPECT_GT(Colourful(pic[i], 0.12, 0.25, 0.45, 0.75), 0.6);
    Stats pointer = Region(pic[i], 0.27, 0.17, 0.30, 0.22);
    EXPECT_GT(pointer.r, pointer.g + 0.3);
  }
  // Turning: the slots have moved between the picture at rest and the one mid-turn.
  Stats rest = Region(pic[0], 0.2, 0.25, 0.37, 0.4), turning = Region(pic[1], 0.2, 0.25, 0.37, 0.4);
  EXPECT_GT(std::abs(rest.r - turning.r) + std::abs(rest.g - turning.g) + std::abs(rest.b - turning.b), 0.05);
  // The first card is claimed (dark veil) in the last picture, bright and free in the first.
  Stats freshDay1 = Region(pic[3], 0.13, 0.25, 0.28, 0.45), claimedDay1 = Region(pic[4], 0.13, 0.25, 0.28, 0.45);
  EXPECT_LT(claimedDay1.r + claimedDay1.g + claimedDay1.b, freshDay1.r + freshDay1.g + freshDay1.b - 0.6);
}
