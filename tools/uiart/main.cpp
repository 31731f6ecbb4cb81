// uiart: draws the UI's sprites (rounded panels, button styles, bars, fields, backdrops) and
// renders icons from the Material Design icon font, into the build's generated content:
//   uiart OUT_DIR ICON_FONT
// writes OUT_DIR/Sprites/<Name>.png (+ <Name>.sprite.json with the 9-slice border) and
// OUT_DIR/Icons/<Name>.png. Shapes are white (with grey shading where a style needs depth)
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
};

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
  if (argc != 3) {
    std::fprintf(stderr, "usage: uiart OUT_DIR ICON_FONT\n");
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
  {  // Dots: a faint polka pattern for backgrounds.
    Image im(64, 64);
    FillRound(im, 10, 10, 22, 22, 6, 1, 1);
    FillRound(im, 42, 42, 54, 54, 6, 1, 1);
    ok = SaveSprite(im, sp, "Dots", 0, 0, 0, 0) && ok;
  }
  ok = RenderIcons(out / "Icons", argv[2]) && ok;
  return ok ? 0 : 1;
}
