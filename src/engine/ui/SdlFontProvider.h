#pragma once
// FontProvider on SDL_ttf. Works without a display, so headless tests measure real text.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/ui/FontProvider.h"

namespace eng {

class Resources;
class Log;

class SdlFontProvider : public FontProvider {
 public:
  SdlFontProvider(Resources& res, Log& log);
  ~SdlFontProvider() override;
  bool Metrics(const std::string& font, int pixelSize, FontMetrics* out) override;
  int Measure(const std::string& font, int pixelSize, std::string_view utf8) override;
  bool RenderLine(const std::string& font, int pixelSize, int outline, std::string_view utf8, Color color,
                  TextBitmap* out) override;

 private:
  void* Open(const std::string& font, int pixelSize, int outline);
  Resources& res_;
  Log& log_;
  bool ok_ = false;
  std::map<std::tuple<std::string, int, int>, void*> fonts_;
  std::map<std::string, bool> reported_;
  std::unordered_map<std::string, int> widths_;  // measure cache: font|size|text
};

}  // namespace eng
