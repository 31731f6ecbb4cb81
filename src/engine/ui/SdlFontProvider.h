#pragma once
// FontProvider on SDL_ttf. Works without a display, so headless tests measure real text.
#include <filesystem>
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
  // Each font file mapped once: every size is opened from the mapping (the text of one
  // screen opens a face at a dozen sizes, and a face opened from a file seeks and reads it
  // in small pieces, some fifteen thousand system calls for the first screen). Only the
  // pages a face touches are read in. They outlive the fonts opened from them.
  struct MappedFile {
    const void* data = nullptr;
    size_t size = 0;
  };
  std::map<std::string, MappedFile> fontFiles_;
  static MappedFile MapFile(const std::filesystem::path& file);  // null data when it cannot
  std::map<std::string, bool> reported_;
  std::unordered_map<std::string, int> widths_;  // measure cache: font|size|text
};

}  // namespace eng
