#pragma once
// Turns UTF-8 text into an RGBA texture with the game's fonts (SDL_ttf). Fonts are looked
// up by resource path ("Fonts/DejaVuSans-Bold.ttf") and opened once per size.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class Resources;
class Texture;

struct TextStyle {
  std::string font = "Fonts/DejaVuSans.ttf";
  int pixelSize = 32;
  Color color = Color::white();
  int outline = 0;  // pixels
  Color outlineColor{0, 0, 0, 1};
  int wrapWidth = 0;  // pixels; 0: no wrapping (lines still break at '\n')
};

class TextRasterizer {
 public:
  // Null when the text is empty or the font cannot be opened (logged once per font).
  static std::shared_ptr<Texture> Render(Resources& res, const std::string& utf8, const TextStyle& style);
  // Size in pixels the text would take, without rendering; false when the font is missing.
  static bool Measure(Resources& res, const std::string& utf8, const TextStyle& style, int* w, int* h);
  // Closes every open font (before TTF shuts down).
  static void CloseAll();
};

}  // namespace eng
