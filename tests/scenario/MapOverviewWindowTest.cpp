// Under a virtual display, each map's overview camera shows a furnished, lit level: the
// frame is far from uniform, neither black nor blown out, and the middle of the picture
// (the building) is busier than a bare floor would be.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Stats {
  double mean = 0, var = 0;
};

// Takes a box in fractions of the picture and RGBA bytes, and gives brightness from 0 to 1 with
// the usual luma weights. The variance is the mean of the squares less the square of the mean:
// half black and half white gives 0.5 - 0.25 = 0.25. The box must hold at least one pixel, as the
// sums are divided by n.
Stats Luma(const std::vector<unsigned char>& px, int w, int h, double x0, double y0, double x1, double y1) {
  double sum = 0, sum2 = 0;
  long n = 0;
  for (int y = int(y0 * h); y < int(y1 * h); ++y)
    for (int x = int(x0 * w); x < int(x1 * w); ++x) {
      const unsigned char* p = &px[(size_t(y) * w + x) * 4];
      double l = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
      sum += l, sum2 += l * l, ++n;
    }
  Stats s;
  s.mean = sum / n;
  s.var = sum2 / n - s.mean * s.mean;
  return s;
}

class MapOverview : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(MapOverview, ShowsAFurnishedLitLevel) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "hs_map_overview";
  std::filesystem::create_directories(dir);
  std::filesystem::path shot = dir / ("map" + std::to_string(GetParam()) + ".png");
  // A picture left by an earlier run would otherwise pass for this one's.
  std::filesystem::remove(shot);
  // Leak checking is off because a leak report would turn the exit code into a failure. The
  // program's output goes to a log beside the picture.
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + std::string(HS_SHOT_BINARY) +
                    "\" " + std::to_string(GetParam()) + " \"" + shot.string() + "\" > \"" + shot.string() + ".log\" 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  int w = 0, h = 0, n = 0;
  // The 4 asks for RGBA whatever the file holds, which Luma's step of four bytes relies on; n
  // receives the file's own channel count.
  unsigned char* data = stbi_load(shot.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr) << "no screenshot at " << shot;
  std::vector<unsigned char> px(data, data + size_t(w) * h * 4);
  stbi_image_free(data);
  Stats all = Luma(px, w, h, 0, 0, 1, 1);
  EXPECT_GT(all.mean, 0.15) << "too dark: is the level lit?";
  EXPECT_LT(all.mean, 0.92) << "blown out";
  EXPECT_GT(all.var, 0.004) << "nearly uniform frame";
  // On a 1280 × 720 frame this is about x 384 to 896 and y 252 to 540.
  Stats middle = Luma(px, w, h, 0.3, 0.35, 0.7, 0.75);
  EXPECT_GT(middle.var, 0.003) << "the middle of the level shows no walls or furniture";
}

INSTANTIATE_TEST_SUITE_P(Maps, MapOverview, ::testing::Values(0, 1, 2, 3, 4));
