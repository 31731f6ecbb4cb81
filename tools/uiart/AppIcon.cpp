// appicon: draws the game's desktop icon (a crate with eyes peeking out, watched through a
// magnifying glass, on a warm rounded tile) at the sizes desktops ask for:
//   appicon OUT_DIR
// writes OUT_DIR/<N>x<N>/hideseek.png for N = 16, 24, 32, 48, 64, 128, 256, 512. Each size is
// reduced from a 1536 px drawing by box filtering, so the small ones stay crisp.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kBig = 1536;  // divisible by every size written

struct Rgba {
  float r, g, b, a;
};

// Premultiplied RGBA canvas, row 0 at the top.
struct Canvas {
  int w, h;
  std::vector<Rgba> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, Rgba{0, 0, 0, 0}) {}
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  void Over(int x, int y, float r, float g, float b, float a) {
    if (a <= 0) return;
    Rgba& p = at(x, y);
    p = {r * a + p.r * (1 - a), g * a + p.g * (1 - a), b * a + p.b * (1 - a), a + p.a * (1 - a)};
  }
};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Signed distances (negative inside), in pixels.
float RoundBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
  float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  float t = Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
  return std::hypot(px - dx * t, py - dy * t) - r;
}

unsigned Hex(unsigned v, int shift) { return (v >> shift) & 255; }
// Paints colour `hex` wherever `dist(x, y)` is negative, anti-aliased over one pixel.
template <class F>
void Fill(Canvas& c, unsigned hex, float alpha, F dist) {
  float r = Hex(hex, 16) / 255.0f, g = Hex(hex, 8) / 255.0f, b = Hex(hex, 0) / 255.0f;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) c.Over(x, y, r, g, b, alpha * Clamp01(0.5f - dist(x + 0.5f, y + 0.5f)));
}

Canvas Draw() {
  Canvas c(kBig, kBig);
  const float s = kBig / 256.0f;  // the drawing is laid out on a 256 grid
  // The tile: a rounded square with a warm top-to-bottom gradient.
  for (int y = 0; y < c.h; ++y) {
    float t = float(y) / c.h;
    float r = (255 + (232 - 255) * t) / 255.0f, g = (163 + (65 - 163) * t) / 255.0f, b = (61 + (111 - 61) * t) / 255.0f;
    for (int x = 0; x < c.w; ++x)
      c.Over(x, y, r, g, b, Clamp01(0.5f - RoundBox(x + 0.5f, y + 0.5f, 128 * s, 128 * s, 120 * s, 120 * s, 44 * s)));
  }
  // A soft shadow under the crate.
  Fill(c, 0x5a1a3a, 0.35f, [&](float x, float y) { return (RoundBox(x, y, 104 * s, 206 * s, 70 * s, 10 * s, 10 * s)) / (6 * s); });
  // The crate: planks with darker edges.
  Fill(c, 0x7a4a22, 1, [&](float x, float y) { return RoundBox(x, y, 104 * s, 150 * s, 70 * s, 58 * s, 10 * s); });
  Fill(c, 0xc98a4b, 1, [&](float x, float y) { return RoundBox(x, y, 104 * s, 150 * s, 62 * s, 50 * s, 6 * s); });
  for (float py : {124.0f, 176.0f})
    Fill(c, 0x9a6432, 1, [&](float x, float y) { return RoundBox(x, y, 104 * s, py * s, 62 * s, 3 * s, 1 * s); });
  // The dark slot under the lid, and two eyes peeking out of it.
  Fill(c, 0x2b1405, 1, [&](float x, float y) { return RoundBox(x, y, 104 * s, 104 * s, 60 * s, 14 * s, 8 * s); });
  for (float ex : {82.0f, 124.0f}) {
    Fill(c, 0xffffff, 1, [&](float x, float y) { return RoundBox(x, y, ex * s, 104 * s, 14 * s, 11 * s, 10 * s); });
    Fill(c, 0x1d1d2b, 1, [&](float x, float y) { return Circle(x, y, (ex + 5) * s, 105 * s, 6.5f * s); });
  }
  // The lid, tilted open a little.
  Fill(c, 0x7a4a22, 1, [&](float x, float y) { return Segment(x, y, 36 * s, 86 * s, 170 * s, 78 * s, 9 * s); });
  Fill(c, 0xd99a5b, 1, [&](float x, float y) { return Segment(x, y, 38 * s, 85 * s, 168 * s, 77 * s, 5 * s); });
  // The magnifying glass of the seeker, top right.
  Fill(c, 0x3b2a6b, 1, [&](float x, float y) { return Segment(x, y, 196 * s, 96 * s, 226 * s, 130 * s, 10 * s); });
  Fill(c, 0x3b2a6b, 1, [&](float x, float y) { return Circle(x, y, 178 * s, 74 * s, 36 * s); });
  Fill(c, 0xbfe8ff, 1, [&](float x, float y) { return Circle(x, y, 178 * s, 74 * s, 26 * s); });
  Fill(c, 0xffffff, 0.8f, [&](float x, float y) { return Circle(x, y, 168 * s, 64 * s, 8 * s); });
  return c;
}

// Box-filters the big drawing down to n × n and writes it with straight alpha.
bool Save(const Canvas& big, int n, const fs::path& file) {
  const int f = big.w / n;
  std::vector<unsigned char> out(static_cast<size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      Rgba sum{0, 0, 0, 0};
      for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i) {
          const Rgba& p = big.px[static_cast<size_t>(y * f + j) * big.w + x * f + i];
          sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, sum.a + p.a};
        }
      float k = 1.0f / (f * f);
      float a = sum.a * k;
      unsigned char* o = &out[(static_cast<size_t>(y) * n + x) * 4];
      const float rgb[3] = {sum.r * k, sum.g * k, sum.b * k};
      for (int ch = 0; ch < 3; ++ch) o[ch] = static_cast<unsigned char>(Clamp01(a > 0 ? rgb[ch] / a : 0) * 255 + 0.5f);
      o[3] = static_cast<unsigned char>(Clamp01(a) * 255 + 0.5f);
    }
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), n, n, 4, out.data(), n * 4)) {
    std::fprintf(stderr, "appicon: cannot write %s\n", file.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: appicon OUT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  const Canvas big = Draw();
  bool ok = true;
  for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string size = std::to_string(n) + "x" + std::to_string(n);
    ok = Save(big, n, out / size / "hideseek.png") && ok;
  }
  return ok ? 0 : 1;
}
