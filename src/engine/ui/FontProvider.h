#pragma once
// Measuring and drawing lines of text, behind an interface so the UI never sees the font
// library. Fonts are named by resource path ("Fonts/DejaVuSans.ttf") and sized in pixels.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct FontMetrics {
  int ascent = 0;
  int descent = 0;   // negative below the baseline
  int lineSkip = 0;  // baseline to baseline
};

// An RGBA8 image (straight alpha), top row first.
struct TextBitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

class FontProvider {
 public:
  virtual ~FontProvider() = default;
  // False when the font cannot be opened.
  virtual bool Metrics(const std::string& font, int pixelSize, FontMetrics* out) = 0;
  // Advance width of the line in pixels; -1 when the font cannot be opened.
  virtual int Measure(const std::string& font, int pixelSize, std::string_view utf8) = 0;
  // Draws one line in `color`; with outline > 0 the glyphs are that many pixels thicker
  // (the bitmap grows by 2 * outline each way). False when nothing can be drawn.
  virtual bool RenderLine(const std::string& font, int pixelSize, int outline, std::string_view utf8, Color color,
                          TextBitmap* out) = 0;
};

}  // namespace eng
