/*
 * Draws UTF-8 text into an RGBA texture with SDL_ttf. Render takes a font from a cache shared by
 * the whole process, rasterises the fill and, if asked, a wider outline, and composites them on
 * the CPU. Measure uses the same cache, and both set the outline width on the shared font before
 * using it.
 */
#include "engine/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

struct FontCache {
  std::map<std::pair<std::string, int>, TTF_Font*> open;
  std::set<std::string> reported;
  ~FontCache() { Close(); }
  void Close() {
    // Once SDL_ttf has shut down, its fonts can no longer be closed, so the pointers are just
    // dropped. This matters for the static cache, whose destructor runs at program exit.
    if (!TTF_WasInit()) {
      open.clear();
      return;
    }
    for (auto& [k, f] : open)
      if (f) TTF_CloseFont(f);
    open.clear();
  }
};
FontCache& Cache() {
  static FontCache c;
  return c;
}

TTF_Font* OpenFont(Resources& res, const std::string& path, int size) {
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  auto key = std::make_pair(path, size);
  auto& cache = Cache();
  auto it = cache.open.find(key);
  if (it != cache.open.end()) return it->second;
  TTF_Font* f = nullptr;
  if (auto file = res.ResolveFile(path, {".ttf", ".otf"})) f = TTF_OpenFont(file->string().c_str(), size);
  // insert reports true only the first time, so a bad path is printed once, whatever sizes are
  // asked for.
  if (!f && cache.reported.insert(path).second)
    std::fprintf(stderr, "text: cannot open font %s (%s)\n", path.c_str(), TTF_GetError());
  // A failure is cached as null too, which saves looking up the file again on each call.
  cache.open[key] = f;
  return f;
}

// The caller owns the returned surface and must free it; null means rendering or conversion
// failed. A wrap of 0 or less breaks only at newlines.
SDL_Surface* RenderLines(TTF_Font* f, const std::string& text, SDL_Color c, int wrap) {
  // SDL_ttf's wrapped renderer also breaks at '\n'.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, static_cast<Uint32>(std::max(wrap, 0)));
  if (!s) return nullptr;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  return conv;
}

SDL_Color ToSdl(const Color& c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

std::shared_ptr<Texture> TextRasterizer::Render(Resources& res, const std::string& utf8, const TextStyle& st) {
  if (utf8.empty()) return nullptr;
  TTF_Font* f = OpenFont(res, st.font, st.pixelSize);
  if (!f) return nullptr;
  TTF_SetFontOutline(f, 0);
  SDL_Surface* fill = RenderLines(f, utf8, ToSdl(st.color), st.wrapWidth);
  if (!fill) return nullptr;
  SDL_Surface* outline = nullptr;
  if (st.outline > 0) {
    // The outline pass gives a larger surface, so it sets the canvas size. The width goes back to
    // 0 because the cached font is shared. If this pass fails, the fill is drawn alone.
    TTF_SetFontOutline(f, st.outline);
    outline = RenderLines(f, utf8, ToSdl(st.outlineColor), st.wrapWidth);
    TTF_SetFontOutline(f, 0);
  }
  int w = outline ? outline->w : fill->w, h = outline ? outline->h : fill->h;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  auto blit = [&](SDL_Surface* s, int ox, int oy, bool over) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      // Rows are stepped by pitch, which may exceed w * 4.
      const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        int tx = x + ox, ty = y + oy;
        if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
        uint8_t* d = &px[(static_cast<size_t>(ty) * w + tx) * 4];
        const uint8_t* sp = row + x * 4;
        if (!over) {
          std::copy_n(sp, 4, d);
          continue;
        }
        // Source-over in straight alpha.
        float sa = sp[3] / 255.0f, da = d[3] / 255.0f;
        // Dividing by the combined alpha keeps the colour unpremultiplied. White at alpha 128 over
        // opaque black gives alpha 255 and a grey of about 128. Where both are transparent, the
        // check avoids 0 / 0.
        float oa = sa + da * (1 - sa);
        for (int k = 0; k < 3; ++k)
          d[k] = static_cast<uint8_t>(oa > 0 ? (sp[k] * sa + d[k] * da * (1 - sa)) / oa : 0);
        d[3] = static_cast<uint8_t>(std::lround(oa * 255));
      }
    }
    SDL_UnlockSurface(s);
  };
  if (outline) {
    blit(outline, 0, 0, false);
    // Shifted by the outline width to centre the fill: with 2 pixels, its corner lands at (2, 2).
    blit(fill, st.outline, st.outline, true);
    SDL_FreeSurface(outline);
  } else {
    blit(fill, 0, 0, false);
  }
  SDL_FreeSurface(fill);
  auto t = std::make_shared<Texture>(w, h, std::move(px));
  t->wrap = TextureWrap::Clamp;
  t->mipmaps = false;
  t->name = "text";
  return t;
}

bool TextRasterizer::Measure(Resources& res, const std::string& utf8, const TextStyle& st, int* w, int* h) {
  TTF_Font* f = OpenFont(res, st.font, st.pixelSize);
  if (!f) return false;
  TTF_SetFontOutline(f, 0);
  // Needs valid w and h, which then grow by the outline on both sides: 100 by 40 with outline 2
  // becomes 104 by 44.
  if (TTF_SizeUTF8(f, utf8.c_str(), w, h) != 0) return false;
  *w += 2 * st.outline;
  *h += 2 * st.outline;
  return true;
}

// Also forgets failed opens, so those paths are tried again, though not reported twice. Call it
// before TTF_Quit, or the fonts are dropped without being closed.
void TextRasterizer::CloseAll() { Cache().Close(); }

}  // namespace eng
