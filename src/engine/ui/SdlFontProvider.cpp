/*
 * Opens fonts through SDL_ttf, measures strings and renders single lines into RGBA bitmaps.
 * Metrics, Measure and RenderLine get their face from Open, which keeps one per font, size and
 * outline and reads the file through a shared memory mapping. Widths have a cache of their own,
 * because layout asks for the same strings repeatedly. The caches have no locking, so calls must
 * not overlap.
 */
#include "engine/ui/SdlFontProvider.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace eng {

SdlFontProvider::SdlFontProvider(Resources& res, Log& log) : res_(res), log_(log) {
  ok_ = TTF_Init() == 0;
  if (!ok_) log_.Error(std::string("text: cannot start SDL_ttf: ") + TTF_GetError());
}

SdlFontProvider::~SdlFontProvider() {
  // The order matters: open faces still read from the mappings, and SDL_ttf must be running while
  // they are closed.
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(static_cast<TTF_Font*>(f));
  for (auto& [path, m] : fontFiles_)
    if (m.data) munmap(const_cast<void*>(m.data), m.size);
  if (ok_) TTF_Quit();
}

SdlFontProvider::MappedFile SdlFontProvider::MapFile(const std::filesystem::path& file) {
  MappedFile m;
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return m;
  struct stat st {};
  // The size limit also keeps the length within the int that SDL's memory reader takes.
  if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (1 << 30)) {
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      m.data = p;
      m.size = static_cast<size_t>(st.st_size);
    }
  }
  // A mapping stays valid after its descriptor is closed.
  close(fd);
  return m;
}

// The returned face belongs to fonts_ and must not be closed by the caller. A failed open is
// cached as null too, so it is not tried again for that key, and the error is logged once per font
// name.
void* SdlFontProvider::Open(const std::string& font, int px, int outline) {
  if (!ok_ || px <= 0) return nullptr;
  auto key = std::make_tuple(font, px, outline);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = nullptr;
  auto file = Resources::IsSafePath(font) ? res_.ResolveFile(font, {".ttf", ".otf"}) : std::nullopt;
  if (file) {
    auto mapped = fontFiles_.find(file->string());
    if (mapped == fontFiles_.end()) mapped = fontFiles_.emplace(file->string(), MapFile(*file)).first;
    if (mapped->second.data)
      f = TTF_OpenFontRW(SDL_RWFromConstMem(mapped->second.data, static_cast<int>(mapped->second.size)), 1, px);
    else
      f = TTF_OpenFont(file->string().c_str(), px);  // cannot be mapped: read from the file
  }
  if (!f) {
    if (!reported_[font]) log_.Error("text: cannot open font " + font + (file ? std::string(": ") + TTF_GetError() : ""));
    reported_[font] = true;
  } else {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
  }
  fonts_[key] = f;
  return f;
}

bool SdlFontProvider::Metrics(const std::string& font, int px, FontMetrics* out) {
  auto* f = static_cast<TTF_Font*>(Open(font, px, 0));
  if (!f) return false;
  out->ascent = TTF_FontAscent(f);
  out->descent = TTF_FontDescent(f);
  out->lineSkip = TTF_FontLineSkip(f);
  return true;
}

// Returns the width in pixels, 0 for empty text and -1 when the font cannot be opened. That
// failure is not put in the width cache.
int SdlFontProvider::Measure(const std::string& font, int px, std::string_view utf8) {
  if (utf8.empty()) return 0;
  std::string key = font + '|' + std::to_string(px) + '|';
  key.append(utf8);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  auto* f = static_cast<TTF_Font*>(Open(font, px, 0));
  if (!f) return -1;
  int w = 0, h = 0;
  std::string s(utf8);
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) w = 0;
  // Changing text, such as counters, would grow the cache without end; it is emptied as a whole
  // and refills on demand.
  if (widths_.size() > 20000) widths_.clear();
  widths_[key] = w;
  return w;
}

bool SdlFontProvider::RenderLine(const std::string& font, int px, int outline, std::string_view utf8, Color color,
                                 TextBitmap* out) {
  auto* f = static_cast<TTF_Font*>(Open(font, px, outline));
  if (!f || utf8.empty()) return false;
  // Clamps and rounds to the nearest byte: 0.5 gives 128. The colour's alpha is ignored, so
  // callers apply it themselves.
  auto b8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  SDL_Color c{b8(color.r), b8(color.g), b8(color.b), 255};
  std::string s(utf8);
  SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), c);
  if (!surf) return false;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  SDL_FreeSurface(surf);
  if (!conv) return false;
  out->width = conv->w;
  out->height = conv->h;
  out->rgba.resize(static_cast<size_t>(conv->w) * conv->h * 4);
  SDL_LockSurface(conv);
  // Copied row by row, because the surface's pitch may include padding that the tightly packed
  // output lacks.
  for (int y = 0; y < conv->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch,
                static_cast<size_t>(conv->w) * 4, out->rgba.data() + static_cast<size_t>(y) * conv->w * 4);
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return true;
}

}  // namespace eng
