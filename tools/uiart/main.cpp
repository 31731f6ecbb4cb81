// uiart: draws the UI's sprites (rounded panels, button styles, bars, fields, backdrops) and
// renders icons from the Material Design icon font, into the build's generated content:
//   uiart OUT_DIR ICON_FONT [MAP_ART_DIR]
// writes OUT_DIR/Sprites/<Name>.png (+ <Name>.sprite.json with the 9-slice border) and
// OUT_DIR/Icons/<Name>.png; with MAP_ART_DIR also the Home screen's map pictures
// (MAP_ART_DIR/Maps/<Map>.png: a little scene of sky, hills and the map's landmark) and
// their card frames (MAP_ART_DIR/Frames/Map<Colour>.png, 9-sliced). Shapes are white (with grey shading where a style needs depth)
// so images tint them to any colour.
#include <SDL.h>
#include <SDL_ttf.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Image {
  int w, h;
  std::vector<float> px;  // premultiplied RGBA, row 0 at the top
  Image(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0.0f) {}
  // Paints colour (r,g,b) with coverage a over what is there.
  void Over(int x, int y, float r, float g, float b, float a) {
    if (a <= 0) return;
    float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = r * a + p[0] * (1 - a);
    p[1] = g * a + p[1] * (1 - a);
    p[2] = b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
  }
};

// Signed distance to a rounded box centred at (cx, cy) with half size (hx, hy), radius r.
float RoundBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
  float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Fills a rounded box given by its edges (pixels, y down), anti-aliased; `soft` widens the
// edge into a blur (shadows).
void FillRound(Image& im, float x0, float y0, float x1, float y1, float r, float gray, float alpha, float soft = 1) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      float d = RoundBox(x + 0.5f, y + 0.5f, cx, cy, hx, hy, r);
      float a = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
      if (soft > 1) a = a * a * (3 - 2 * a);
      im.Over(x, y, gray, gray, gray, a * alpha);
    }
}

bool Save(const Image& im, const fs::path& file) {
  std::vector<unsigned char> out(im.px.size());
  for (size_t i = 0; i < im.px.size(); i += 4) {
    float a = im.px[i + 3];
    for (int k = 0; k < 3; ++k) {
      float c = a > 0 ? im.px[i + k] / a : 0;  // straight alpha in the file
      out[i + k] = static_cast<unsigned char>(std::clamp(c, 0.0f, 1.0f) * 255 + 0.5f);
    }
    out[i + 3] = static_cast<unsigned char>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f);
  }
  if (!stbi_write_png(file.string().c_str(), im.w, im.h, 4, out.data(), im.w * 4)) {
    std::fprintf(stderr, "uiart: cannot write %s\n", file.string().c_str());
    return false;
  }
  return true;
}

bool SaveSprite(const Image& im, const fs::path& dir, const std::string& name, int l, int b, int r, int t) {
  if (!Save(im, dir / (name + ".png"))) return false;
  std::ofstream f(dir / (name + ".sprite.json"));
  f << "{ \"border\": [" << l << ", " << b << ", " << r << ", " << t << "] }\n";
  return static_cast<bool>(f);
}

struct Icon {
  const char* name;
  Uint32 codepoint;
};
// Material icon code points.
const Icon kIcons[] = {
    {"Play", 0xe037},     {"Settings", 0xe8b8}, {"Cart", 0xe8cc},   {"Lock", 0xe897},   {"Star", 0xe838},
    {"Home", 0xe88a},     {"Gift", 0xe8f6},     {"Video", 0xe04b},  {"Person", 0xe7fd}, {"Map", 0xe55b},
    {"Check", 0xe5ca},    {"Close", 0xe5cd},    {"Timer", 0xe425},  {"Coin", 0xe263},   {"Trophy", 0xe8d0},
    {"Search", 0xe8b6},   {"Visibility", 0xe8f4}, {"Pets", 0xe91d}, {"Edit", 0xe3c9},   {"ChevronRight", 0xe5cc},
    {"Gem", 0xead5},      {"Spin", 0xeb40},     {"Skin", 0xf19e},   {"Bug", 0xe868},    {"Add", 0xe145},
    {"Bolt", 0xe3e7},     {"Jump", 0xe5d8},     {"Hammer", 0xe90e}, {"Disguise", 0xe16b}, {"Zoom", 0xe8ff},
    {"Chat", 0xe0b7},     {"Group", 0xe7ef},
    {"Sound", 0xe050},    {"Music", 0xe405},    {"Pause", 0xe034},  {"TouchApp", 0xe913}, {"Run", 0xe566},
    {"ThumbUp", 0xe8dc},  {"Exit", 0xe879},     {"Mood", 0xe7f2},   {"Info", 0xe88e},
};

// Draws one glyph of the icon font centred at (cx, cy) in colour (r, g, b) with opacity a.
void DrawGlyph(Image& im, TTF_Font* font, Uint32 codepoint, int cx, int cy, float r, float g, float b, float a) {
  if (!TTF_GlyphIsProvided32(font, codepoint)) return;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
  SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  if (c) {
    int ox = cx - c->w / 2, oy = cy - c->h / 2;
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y)
      for (int x = 0; x < c->w; ++x) {
        int tx = x + ox, ty = y + oy;
        if (tx < 0 || ty < 0 || tx >= im.w || ty >= im.h) continue;
        const Uint8* p = static_cast<const Uint8*>(c->pixels) + y * c->pitch + x * 4;
        im.Over(tx, ty, r, g, b, a * p[3] / 255.0f);
      }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
  }
  if (s) SDL_FreeSurface(s);
}

struct Rgb {
  float r, g, b;
};
Rgb Hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f}; }
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

struct MapArt {
  const char* name;
  Uint32 landmark;
  unsigned skyTop, skyLow, hills, ground, building;
};
// One picture per catalogue map (content/Data/MapDatabase.json names them by HomeIcon).
const MapArt kMapArt[] = {
    {"CozyHouse", 0xea44, 0x5AB8FF, 0xCDEBFF, 0x7CCB5B, 0x4FA63A, 0xFF8A3D},
    {"OldSchool", 0xe80c, 0x6C8CFF, 0xDDE4FF, 0x8FC96A, 0x5E9E45, 0x3F6FE0},
    {"DustyWarehouse", 0xebb8, 0xF2A65A, 0xFFE3B8, 0xC9A46B, 0xA9824B, 0x8A5A2B},
    {"SunnyFarm", 0xea79, 0x4FC3F7, 0xFFF4C2, 0x9BD96B, 0x6DB543, 0x2E9E4F},
    {"SpookyManor", 0xeaad, 0x2B1B55, 0x7A5AA8, 0x3D3366, 0x2A2347, 0xB48BFF},
    {"MegaMall", 0xe54c, 0x8A94A6, 0xD7DCE4, 0x9AA2AE, 0x7A828E, 0x5B6472},
};
struct Frame {
  const char* name;
  unsigned colour;
};
const Frame kFrames[] = {{"MapOrange", 0xFF9A3C}, {"MapBlue", 0x4C8DFF}, {"MapBrown", 0xB07A45},
                         {"MapGreen", 0x43B95C}, {"MapPurple", 0x9A6BFF}, {"MapGrey", 0x8C95A3}};

bool RenderMapArt(const fs::path& dir, const std::string& fontPath) {
  fs::create_directories(dir / "Maps");
  fs::create_directories(dir / "Frames");
  if (TTF_Init() != 0) return false;
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 150);
  TTF_Font* small = TTF_OpenFont(fontPath.c_str(), 40);
  if (!font || !small) {
    std::fprintf(stderr, "uiart: cannot open the icon font %s: %s\n", fontPath.c_str(), TTF_GetError());
    return false;
  }
  bool ok = true;
  const int W = 360, H = 220;
  for (const MapArt& m : kMapArt) {
    Image im(W, H);
    Rgb top = Hex(m.skyTop), low = Hex(m.skyLow), hills = Hex(m.hills), ground = Hex(m.ground), bld = Hex(m.building);
    for (int y = 0; y < H; ++y) {
      Rgb c = Mix(top, low, std::clamp(y / (H * 0.75f), 0.0f, 1.0f));
      for (int x = 0; x < W; ++x) im.Over(x, y, c.r, c.g, c.b, 1);
    }
    // A sun (or moon) and two soft clouds.
    FillRound(im, 272, 22, 322, 72, 25, 1, 0.85f);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        float cl = 0;
        for (auto [cx, cy, rx] : {std::tuple{70.f, 48.f, 34.f}, std::tuple{190.f, 34.f, 26.f}}) {
          float dx = (x - cx) / rx, dy = (y - cy) / (rx * 0.42f);
          cl = std::max(cl, std::clamp(1.2f - (dx * dx + dy * dy), 0.0f, 1.0f));
        }
        im.Over(x, y, 1, 1, 1, cl * 0.8f);
      }
    // Rolling hills behind, the ground in front.
    for (int x = 0; x < W; ++x) {
      float hy = H * 0.62f - 18 * std::sin(x * 0.021f + 0.7f) - 9 * std::sin(x * 0.057f);
      float gy = H * 0.78f - 6 * std::sin(x * 0.03f + 2.0f);
      for (int y = 0; y < H; ++y) {
        float a = std::clamp(y + 0.5f - hy, 0.0f, 1.0f);
        im.Over(x, y, hills.r, hills.g, hills.b, a);
        float b = std::clamp(y + 0.5f - gy, 0.0f, 1.0f);
        im.Over(x, y, ground.r, ground.g, ground.b, b);
      }
    }
    // The landmark with a drop shadow, and a few tufts of grass.
    DrawGlyph(im, font, m.landmark, W / 2 + 6, 112 + 8, 0, 0, 0, 0.25f);
    DrawGlyph(im, font, m.landmark, W / 2, 112, bld.r, bld.g, bld.b, 1);
    DrawGlyph(im, small, 0xe406, 58, 176, ground.r * 0.7f, ground.g * 0.7f, ground.b * 0.7f, 1);
    DrawGlyph(im, small, 0xe406, 306, 182, ground.r * 0.7f, ground.g * 0.7f, ground.b * 0.7f, 1);
    ok = Save(im, dir / "Maps" / (std::string(m.name) + ".png")) && ok;
  }
  for (const Frame& f : kFrames) {
    Rgb c = Hex(f.colour), dark = Mix(c, Rgb{0, 0, 0}, 0.3f);
    Image im(128, 128);
    FillRound(im, 0, 6, 128, 128, 34, 0, 0.0f);
    // Lip, face in the colour, a light inner card where the picture and texts sit.
    for (auto [y0, y1, col] : {std::tuple{8, 128, dark}, std::tuple{0, 120, c}})
      for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
          float d = RoundBox(x + 0.5f, y + 0.5f, 64, (y0 + y1) / 2.0f, 64, (y1 - y0) / 2.0f, 30);
          im.Over(x, y, col.r, col.g, col.b, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
    ok = SaveSprite(im, dir / "Frames", f.name, 40, 44, 40, 40) && ok;
  }
  TTF_CloseFont(small);
  TTF_CloseFont(font);
  TTF_Quit();
  return ok;
}

bool RenderIcons(const fs::path& dir, const std::string& fontPath) {
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "uiart: SDL_ttf: %s\n", TTF_GetError());
    return false;
  }
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 104);
  if (!font) {
    std::fprintf(stderr, "uiart: cannot open the icon font %s: %s\n", fontPath.c_str(), TTF_GetError());
    return false;
  }
  bool ok = true;
  for (const Icon& ic : kIcons) {
    Image im(128, 128);
    if (TTF_GlyphIsProvided32(font, ic.codepoint)) {
      SDL_Surface* s = TTF_RenderGlyph32_Blended(font, ic.codepoint, SDL_Color{255, 255, 255, 255});
      SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
      if (c) {
        int ox = (128 - c->w) / 2, oy = (128 - c->h) / 2;
        SDL_LockSurface(c);
        for (int y = 0; y < c->h; ++y)
          for (int x = 0; x < c->w; ++x) {
            int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= 128 || ty >= 128) continue;
            const Uint8* p = static_cast<const Uint8*>(c->pixels) + y * c->pitch + x * 4;
            im.Over(tx, ty, 1, 1, 1, p[3] / 255.0f);
          }
        SDL_UnlockSurface(c);
        SDL_FreeSurface(c);
      }
      if (s) SDL_FreeSurface(s);
    } else {
      std::fprintf(stderr, "uiart: the icon font has no glyph for %s; drawing a dot\n", ic.name);
      FillRound(im, 40, 40, 88, 88, 24, 1, 1);
    }
    ok = Save(im, dir / (std::string(ic.name) + ".png")) && ok;
  }
  TTF_CloseFont(font);
  TTF_Quit();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: uiart OUT_DIR ICON_FONT [MAP_ART_DIR]\n");
    return 2;
  }
  fs::path out = argv[1];
  fs::create_directories(out / "Sprites");
  fs::create_directories(out / "Icons");
  fs::path sp = out / "Sprites";
  bool ok = true;

  {  // Panel: a plain rounded card.
    Image im(128, 128);
    FillRound(im, 0, 0, 128, 128, 36, 1, 1);
    ok = SaveSprite(im, sp, "Panel", 44, 44, 44, 44) && ok;
  }
  {  // PanelShadow: a soft dark halo drawn under cards.
    Image im(160, 160);
    FillRound(im, 20, 24, 140, 148, 40, 0, 0.55f, 18);
    ok = SaveSprite(im, sp, "PanelShadow", 64, 64, 64, 64) && ok;
  }
  {  // Button: a raised pill with a darker lip below and a light sheen on top.
    Image im(128, 128);
    FillRound(im, 0, 12, 128, 128, 40, 0.62f, 1);  // lip
    FillRound(im, 0, 0, 128, 114, 40, 1, 1);       // face
    FillRound(im, 10, 8, 118, 50, 22, 1, 0.0f);
    for (int y = 6; y < 44; ++y)  // sheen: a lighter band across the top of the face
      for (int x = 0; x < 128; ++x) {
        float d = RoundBox(x + 0.5f, y + 0.5f, 64, 25, 52, 19, 18);
        float a = std::clamp(0.5f - d, 0.0f, 1.0f) * 0.18f * (1.0f - (y - 6) / 38.0f);
        im.Over(x, y, 1, 1, 1, a);
      }
    // Slightly shade the face's lower half so flat tints read as rounded.
    for (int y = 60; y < 114; ++y)
      for (int x = 0; x < 128; ++x) {
        float d = RoundBox(x + 0.5f, y + 0.5f, 64, 57, 64, 57, 40);
        if (d < 0) im.Over(x, y, 0.86f, 0.86f, 0.86f, 0.35f * (y - 60) / 54.0f);
      }
    ok = SaveSprite(im, sp, "Button", 44, 58, 44, 44) && ok;
  }
  {  // Pill: a fully round bar end (progress bars, tags).
    Image im(64, 64);
    FillRound(im, 0, 0, 64, 64, 32, 1, 1);
    ok = SaveSprite(im, sp, "Pill", 31, 31, 31, 31) && ok;
  }
  {  // Field: a text box with a soft inner edge.
    Image im(96, 96);
    FillRound(im, 0, 0, 96, 96, 26, 0.80f, 1);
    FillRound(im, 3, 5, 93, 93, 23, 1, 1);
    ok = SaveSprite(im, sp, "Field", 30, 30, 30, 30) && ok;
  }
  {  // Circle: badges and icon backs.
    Image im(128, 128);
    FillRound(im, 0, 0, 128, 128, 64, 1, 1);
    ok = SaveSprite(im, sp, "Circle", 0, 0, 0, 0) && ok;
  }
  {  // Triangle: a seeker's badge in the colour-blind look (pointing up).
    Image im(128, 128);
    const float ax = 64, ay = 6, bx = 124, by = 118, cx = 4, cy = 118;
    auto edge = [](float px, float py, float x0, float y0, float x1, float y1) {  // > 0 outside
      float nx = y1 - y0, ny = x0 - x1, len = std::sqrt(nx * nx + ny * ny);
      return ((px - x0) * nx + (py - y0) * ny) / len;
    };
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        float d = std::max({edge(px, py, ax, ay, bx, by), edge(px, py, bx, by, cx, cy), edge(px, py, cx, cy, ax, ay)});
        im.Over(x, y, 1, 1, 1, std::clamp(0.5f - d, 0.0f, 1.0f));
      }
    ok = SaveSprite(im, sp, "Triangle", 0, 0, 0, 0) && ok;
  }
  {  // Diamond: what the player is sent to, in the colour-blind look.
    Image im(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        float dx = std::fabs(x + 0.5f - 64), dy = std::fabs(y + 0.5f - 64);
        float d = (dx + dy - 62) / std::sqrt(2.0f);
        im.Over(x, y, 1, 1, 1, std::clamp(0.5f - d, 0.0f, 1.0f));
      }
    ok = SaveSprite(im, sp, "Diamond", 0, 0, 0, 0) && ok;
  }
  {  // Backdrop: a vertical gradient, light at the top, tinted by the screen's colour.
    Image im(8, 256);
    for (int y = 0; y < 256; ++y) {
      float t = y / 255.0f;
      float g = 1.0f - 0.45f * t * t;
      for (int x = 0; x < 8; ++x) im.Over(x, y, g, g, g, 1);
    }
    ok = SaveSprite(im, sp, "Backdrop", 0, 0, 0, 0) && ok;
  }
  {  // Glow: a radial light for highlights behind titles and prizes.
    Image im(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        float dx = (x + 0.5f - 64) / 64, dy = (y + 0.5f - 64) / 64;
        float r = std::sqrt(dx * dx + dy * dy);
        float a = std::clamp(1 - r, 0.0f, 1.0f);
        im.Over(x, y, 1, 1, 1, a * a);
      }
    ok = SaveSprite(im, sp, "Glow", 0, 0, 0, 0) && ok;
  }
  {  // Ring: the move pad's base, a bright rim around a faint disc.
    Image im(256, 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        float dx = x + 0.5f - 128, dy = y + 0.5f - 128;
        float r = std::sqrt(dx * dx + dy * dy);
        float disc = std::clamp(126.5f - r, 0.0f, 1.0f);
        float rim = std::clamp(std::min(126.5f - r, r - 113.5f), 0.0f, 1.0f);
        im.Over(x, y, 1, 1, 1, disc * 0.28f);
        im.Over(x, y, 1, 1, 1, rim);
      }
    ok = SaveSprite(im, sp, "Ring", 0, 0, 0, 0) && ok;
  }
  {  // Knob: the move pad's thumb, a disc shaded darker towards its lower edge.
    Image im(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        float dx = x + 0.5f - 64, dy = y + 0.5f - 64;
        float r = std::sqrt(dx * dx + dy * dy);
        float a = std::clamp(63.5f - r, 0.0f, 1.0f);
        float g = 1.0f - 0.18f * std::clamp((dy + r * 0.3f) / 64.0f, 0.0f, 1.0f);
        if (r > 54) g *= 0.88f;  // a soft edge band
        im.Over(x, y, g, g, g, a);
      }
    ok = SaveSprite(im, sp, "Knob", 0, 0, 0, 0) && ok;
  }
  {  // Wedge: one eighth of a disc, centred on the top (a prize wheel's slot when rotated
     // about the image centre), with a slightly darker band along its outer edge.
    Image im(256, 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        float dx = x + 0.5f - 128, dy = 128 - (y + 0.5f);
        float r = std::sqrt(dx * dx + dy * dy);
        float ang = std::atan2(std::fabs(dx), dy);  // 0 straight up
        float edge = (22.5f * 3.14159265f / 180 - ang) * r;  // distance to the sides, pixels
        float a = std::clamp(std::min(127.5f - r, edge + 0.5f), 0.0f, 1.0f);
        float g = r > 112 ? 0.86f : 1.0f - 0.10f * (r / 112.0f);
        im.Over(x, y, g, g, g, a);
      }
    ok = SaveSprite(im, sp, "Wedge", 0, 0, 0, 0) && ok;
  }
  {  // Pointer: a rounded marker pointing down, for wheels and bars.
    Image im(96, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 96; ++x) {
        float px = x + 0.5f - 48, py = y + 0.5f;
        float head = 40 - std::sqrt(px * px + (py - 44) * (py - 44));   // the round top
        float tip = (124 - py) * 0.62f - std::fabs(px);                 // the point below
        float d = py > 44 ? std::max(head, std::min(tip, 40.0f)) : head;
        float a = std::clamp(d + 0.5f, 0.0f, 1.0f);
        float g = 1.0f - 0.15f * std::clamp((py - 20) / 100.0f, 0.0f, 1.0f);
        im.Over(x, y, g, g, g, a);
      }
    ok = SaveSprite(im, sp, "Pointer", 0, 0, 0, 0) && ok;
  }
  // RoundButton, Booster: raised round buttons (the HUD's actions and boosters), a face over
  // a darker lip with a sheen on top; BoosterUsed: the same button pressed flat and dimmed.
  // Drawn at the size they are shown at, so their native size is their on-screen size.
  auto roundButton = [&](int size, bool raised, const char* name) {
    Image im(size, size);
    float lip = raised ? size * 0.07f : 0;
    float face = raised ? 1.0f : 0.72f;
    FillRound(im, 0, lip, size, size, size / 2.0f, 0.60f, 1);
    FillRound(im, 0, 0, size, size - lip, (size - lip) / 2.0f, face, 1);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        float cx = size / 2.0f, cy = (size - lip) * 0.32f;
        float dx = (x + 0.5f - cx) / (size * 0.34f), dy = (y + 0.5f - cy) / (size * 0.2f);
        float a = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
        im.Over(x, y, 1, 1, 1, a * (raised ? 0.22f : 0.08f));
      }
    ok = SaveSprite(im, sp, name, 0, 0, 0, 0) && ok;
  };
  roundButton(128, true, "RoundButton");
  roundButton(104, true, "Booster");
  roundButton(104, false, "BoosterUsed");
  {  // Dots: a faint polka pattern for backgrounds.
    Image im(64, 64);
    FillRound(im, 10, 10, 22, 22, 6, 1, 1);
    FillRound(im, 42, 42, 54, 54, 6, 1, 1);
    ok = SaveSprite(im, sp, "Dots", 0, 0, 0, 0) && ok;
  }
  {  // Spot: the tutorial spotlight's rim, opaque around a clear round hole (tinted dim).
    Image im(256, 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        float dx = x + 0.5f - 128, dy = y + 0.5f - 128;
        im.Over(x, y, 1, 1, 1, std::clamp(std::sqrt(dx * dx + dy * dy) - 127.5f, 0.0f, 1.0f));
      }
    ok = SaveSprite(im, sp, "Spot", 0, 0, 0, 0) && ok;
  }
  // SwitchOn / SwitchOff: the settings popup's toggles, drawn in their own colours (green
  // with the knob right, grey with the knob left) so on and off differ by more than a tint.
  for (bool on : {true, false}) {
    Image im(160, 80);
    const float r = on ? 0.235f : 0.66f, g = on ? 0.796f : 0.68f, b = on ? 0.353f : 0.78f;
    for (int y = 0; y < im.h; ++y)
      for (int x = 0; x < im.w; ++x) {
        float lip = std::clamp(0.5f - RoundBox(x + 0.5f, y + 0.5f, 80, 42, 78, 37, 37), 0.0f, 1.0f);
        im.Over(x, y, r * 0.7f, g * 0.7f, b * 0.7f, lip);
        float face = std::clamp(0.5f - RoundBox(x + 0.5f, y + 0.5f, 80, 38, 78, 36, 36), 0.0f, 1.0f);
        im.Over(x, y, r, g, b, face);
        const float kx = on ? 122.0f : 38.0f, dx = x + 0.5f - kx, dy = y + 0.5f - 38;
        float d = std::sqrt(dx * dx + dy * dy);
        im.Over(x, y, 0, 0, 0, std::clamp(31.5f - d, 0.0f, 1.0f) * 0.18f);  // the knob's shadow ring
        float knob = std::clamp(29.5f - d, 0.0f, 1.0f);
        float shade = 1.0f - 0.12f * std::clamp((dy + 10) / 30.0f, 0.0f, 1.0f);
        im.Over(x, y, shade, shade, shade, knob);
      }
    ok = SaveSprite(im, sp, on ? "SwitchOn" : "SwitchOff", 0, 0, 0, 0) && ok;
  }
  ok = RenderIcons(out / "Icons", argv[2]) && ok;
  if (argc == 4) ok = RenderMapArt(argv[3], argv[2]) && ok;
  return ok ? 0 : 1;
}
