// Runs the demo scene in a real window under a virtual X display and checks the pictures.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  struct Avg {
    double r = 0, g = 0, b = 0, var = 0;
  };
  // Mean colour (0..1) and luminance variance over a region given in fractions of the image.
  Avg Mean(double x0, double y0, double x1, double y1) const {
    Avg a;
    double sum2 = 0;
    long n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        a.r += p[0] / 255.0;
        a.g += p[1] / 255.0;
        a.b += p[2] / 255.0;
        double l = (p[0] + p[1] + p[2]) / 765.0;
        sum2 += l * l;
        ++n;
      }
    if (n == 0) return a;
    a.r /= n;
    a.g /= n;
    a.b /= n;
    double mean = (a.r + a.g + a.b) / 3;
    a.var = sum2 / n - mean * mean;
    return a;
  }
};

bool HaveDisplayRunner() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// The game binary when it has been built, else the renderer's own demo runner; the
// runner also takes the extra switches (fog, overlay, probes) the game has no flags for.
Image RunDemo(const std::string& name, const std::string& extraArgs, bool preferGame = false,
              const std::string& env = "") {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "hs_window_tests";
  std::filesystem::create_directories(dir);
  std::filesystem::path shot = dir / (name + ".png");
  std::filesystem::remove(shot);
  std::string binary = HS_DEMO_BINARY, args = extraArgs;
  if (preferGame && std::filesystem::exists(HS_GAME_BINARY)) {
    binary = HS_GAME_BINARY;
    args = "--scene Scenes/Demo --mute --data-dir \"" + (dir / (name + "_data")).string() + "\" " + extraArgs;
  }
  std::cout << "[ window ] " << binary << "\n";
  std::string cmd = env + " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + binary +
                    "\" --frames 40 --width 1280 --height 720 --screenshot \"" + shot.string() + "\" " + args +
                    " > \"" + (dir / (name + ".log")).string() + "\" 2>&1";
  int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0) << cmd;
  Image img;
  int n = 0;
  unsigned char* data = stbi_load(shot.string().c_str(), &img.w, &img.h, &n, 4);
  if (!data) {
    ADD_FAILURE() << "no screenshot at " << shot;
    return img;
  }
  img.px.assign(data, data + static_cast<size_t>(img.w) * img.h * 4);
  stbi_image_free(data);
  return img;
}

// What a RunDemo run printed (its log and stderr).
std::string DemoLog(const std::string& name) {
  std::ifstream in(std::filesystem::temp_directory_path() / "hs_window_tests" / (name + ".log"));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

class DemoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplayRunner()) GTEST_SKIP() << "xvfb-run is not installed";
  }
};

TEST_F(DemoWindow, ShowsSkyAboveAndLitRoomsInTheMiddle) {
  Image img = RunDemo("demo", "", true);
  ASSERT_EQ(img.w, 1280);
  ASSERT_EQ(img.h, 720);
  Image::Avg all = img.Mean(0, 0, 1, 1);
  EXPECT_GT(all.var, 0.002) << "the frame is nearly uniform";

  // The camera looks down over the house with the horizon near the top: sky there.
  Image::Avg sky = img.Mean(0.3, 0.0, 0.7, 0.05);
  EXPECT_GT(sky.b, sky.r + 0.05) << "sky should be blue";
  EXPECT_GT(sky.b, 0.6);
  EXPECT_LT(sky.var, 0.002) << "sky should be a smooth gradient";
  // A gradient: deeper blue at the top than down at the hazy horizon.
  Image::Avg haze = img.Mean(0.3, 0.15, 0.7, 0.2);
  EXPECT_GT(sky.b - sky.r, haze.b - haze.r + 0.05) << "expected the sky gradient at the top";

  // The middle of the picture is the lit wooden floor and furniture: warm and detailed.
  Image::Avg mid = img.Mean(0.4, 0.45, 0.6, 0.7);
  EXPECT_GT(mid.r, mid.b + 0.1) << "expected the warm floor in the middle";
  EXPECT_GT(mid.var, 0.0005) << "expected lit geometry with shading in the middle";

  // The bottom band is the garden lawn.
  Image::Avg lawn = img.Mean(0.3, 0.93, 0.7, 1.0);
  EXPECT_GT(lawn.g, lawn.r);
  EXPECT_GT(lawn.g, lawn.b);
}

TEST_F(DemoWindow, FogCanBeSwitchedOffAndTheOverlayShowsStats) {
  Image fogged = RunDemo("fog_on", "");
  Image clear = RunDemo("fog_off", "--fog off");
  Image overlay = RunDemo("overlay", "--overlay");
  ASSERT_FALSE(fogged.px.empty());
  ASSERT_FALSE(clear.px.empty());
  ASSERT_FALSE(overlay.px.empty());
  // Far lawn just under the horizon: greener without fog, bluer with it.
  Image::Avg f = fogged.Mean(0.0, 0.12, 0.2, 0.22);
  Image::Avg c = clear.Mean(0.0, 0.12, 0.2, 0.22);
  EXPECT_GT((f.b - f.g) - (c.b - c.g), 0.05) << "fog should tint the far ground";
  // The overlay panel darkens the top-left corner and carries text.
  Image::Avg plain = fogged.Mean(0.01, 0.02, 0.25, 0.09);
  Image::Avg panel = overlay.Mean(0.01, 0.02, 0.25, 0.09);
  EXPECT_LT(panel.r + panel.g + panel.b, plain.r + plain.g + plain.b - 0.3);
  EXPECT_GT(panel.var, plain.var + 0.002) << "expected text on the overlay";
}

// Each fog mode is a shader program of its own (with and without specular, textures and
// emission as the demo's materials ask): every one builds on OpenGL ES, the stricter of the
// two, and the far ground differs between them.
TEST_F(DemoWindow, EveryFogModeBuildsItsShadersAndTintsTheFarGround) {
  std::vector<Image::Avg> far;
  for (const char* mode : {"linear", "exp", "exp2", "off"}) {
    const std::string name = std::string("fog_es_") + mode;
    Image img = RunDemo(name, std::string("--fog ") + mode, false, "HS_GL=es");
    ASSERT_FALSE(img.px.empty()) << mode;
    const std::string log = DemoLog(name);
    EXPECT_EQ(Occurrences(log, "does not build"), 0) << mode << ":\n" << log;
    EXPECT_EQ(Occurrences(log, "GL error"), 0) << mode << ":\n" << log;
    far.push_back(img.Mean(0.0, 0.12, 0.2, 0.22));
  }
  for (size_t i = 0; i + 1 < far.size(); ++i) {
    const Image::Avg& fogged = far[i];
    const Image::Avg& clear = far.back();
    EXPECT_GT(std::abs(fogged.r - clear.r) + std::abs(fogged.g - clear.g) + std::abs(fogged.b - clear.b), 0.02)
        << "fog mode " << i << " should change the far ground";
  }
}

TEST_F(DemoWindow, TheSameShadersDrawTheSamePictureOnOpenGlEs) {
  Image core = RunDemo("gl_core", "");
  Image es = RunDemo("gl_es", "", false, "HS_GL=es");
  ASSERT_EQ(core.px.size(), es.px.size());
  ASSERT_FALSE(core.px.empty());
  double diff = 0;
  for (size_t i = 0; i < core.px.size(); ++i) diff += std::abs(int(core.px[i]) - int(es.px[i]));
  diff /= 255.0 * static_cast<double>(core.px.size());
  EXPECT_LT(diff, 0.01) << "the ES context should show the same frame";
  EXPECT_GT(es.Mean(0, 0, 1, 1).var, 0.002) << "and not a blank one";
}

TEST_F(DemoWindow, OffscreenPortraitHasATransparentBackground) {
  std::filesystem::path iconPath = std::filesystem::temp_directory_path() / "hs_window_tests" / "icon.png";
  std::filesystem::remove(iconPath);
  RunDemo("icon_run", "--icon \"" + iconPath.string() + "\"");
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(iconPath.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr) << "no icon written";
  ASSERT_EQ(w, 128);
  ASSERT_EQ(h, 128);
  auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 4; };
  EXPECT_EQ(at(2, 2)[3], 0) << "corner should be transparent";
  EXPECT_EQ(at(125, 125)[3], 0);
  const unsigned char* c = at(64, 64);
  EXPECT_EQ(c[3], 255) << "the character fills the middle";
  EXPECT_GT(c[0], 150) << "yellow hider";
  EXPECT_GT(c[1], 100);
  EXPECT_LT(c[2], c[1]);
  stbi_image_free(px);
}

TEST_F(DemoWindow, ScreenQuadsClipAndTheCubeMapSkyShows) {
  Image img = RunDemo("probe", "--ui-probe --sky cube");
  ASSERT_EQ(img.w, 1280);
  // Screen-space quads use a bottom-left origin: y=150 is row 720-150 of the image.
  auto px = [&](int x, int yUp) {
    const unsigned char* p = &img.px[(static_cast<size_t>(img.h - 1 - yUp) * img.w + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(px(200, 150), (std::array<int, 3>{255, 0, 0})) << "inside the clip window";
  auto outside = px(120, 150);
  EXPECT_FALSE(outside[0] == 255 && outside[1] == 0 && outside[2] == 0) << "clipped away";
  auto above = px(200, 210);
  EXPECT_FALSE(above[0] == 255 && above[1] == 0 && above[2] == 0) << "above the quad";
  // The label panel: dark with bright text on it.
  Image::Avg panel = img.Mean(900.0 / 1280, 1.0 - 115.0 / 720, 1240.0 / 1280, 1.0 - 45.0 / 720);
  EXPECT_LT(panel.r + panel.g + panel.b, 1.5);
  EXPECT_GT(panel.var, 0.01) << "expected text on the panel";
  // The camera looks roughly along +Z, so the top of the frame is the +Z face (magenta).
  Image::Avg top = img.Mean(0.45, 0.0, 0.55, 0.03);
  EXPECT_GT(top.r, 0.9);
  EXPECT_LT(top.g, 0.1);
  EXPECT_GT(top.b, 0.9);
}

}  // namespace

TEST_F(DemoWindow, GlErrorsAreReportedOnceEachAndACleanRunReportsNone) {
  RunDemo("gl_clean", "");
  EXPECT_EQ(Occurrences(DemoLog("gl_clean"), "GL error"), 0) << DemoLog("gl_clean");
  // A texture too wide for GL fails its upload in every one of the 40 frames.
  RunDemo("gl_oversized", "--oversized-texture");
  EXPECT_EQ(Occurrences(DemoLog("gl_oversized"), "renderer: GL error GL_INVALID_VALUE in a frame"), 1)
      << DemoLog("gl_oversized");
}
