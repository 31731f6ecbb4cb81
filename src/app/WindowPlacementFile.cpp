/*
 * Loads and saves the window placement as one small JSON object. Reading checks the fields before
 * returning anything, so a caller gets a complete placement or none. Writing leaves the position
 * out when there is none, and reading takes that absence as an unpositioned window, so the two
 * functions must agree on the field names.
 */
#include "WindowPlacementFile.h"

#include <fstream>
#include <sstream>

#include "engine/core/Json.h"

namespace fs = std::filesystem;

namespace app {

std::optional<eng::WindowPlacement> ReadWindowPlacement(const fs::path& file, std::string* error) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in || !fs::is_regular_file(file, ec)) {
    *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // A placement takes well under a hundred or so bytes, so anything past 4096 is some other file
  // and is refused before parsing.
  if (ss.str().size() > 4096) {
    *error = file.string() + ": too big for a window placement (expected a small JSON object)";
    return std::nullopt;
  }
  auto doc = eng::JsonDocument::TryParse(ss.str(), file.string(), error);
  if (!doc) return std::nullopt;
  // A ContentError raised for a field in this block becomes the text in *error, and the
  // half-filled placement is dropped.
  try {
    eng::JsonNode root = doc->root();
    if (!root.IsObject()) root.Fail("an object with x, y, width, height and fullscreen");
    eng::WindowPlacement p;
    p.width = root["width"].AsInt();
    p.height = root["height"].AsInt();
    // The limits are inclusive: a side of 320 is accepted, 319 is refused.
    for (const char* side : {"width", "height"}) {
      const int v = root[side].AsInt();
      if (v < kMinWindowSide || v > kMaxWindowSide)
        root[side].Fail("a whole number of pixels from " + std::to_string(kMinWindowSide) + " to " +
                        std::to_string(kMaxWindowSide));
    }
    // Position counts only as a pair. Either coordinate being present makes both be read; with
    // neither, positioned stays unset and the size is still used.
    if (root.Has("x") || root.Has("y")) {
      p.x = root["x"].AsInt();
      p.y = root["y"].AsInt();
      for (const char* axis : {"x", "y"}) {
        const int v = root[axis].AsInt();
        // Negative values are valid, because a monitor left of or above the main one has negative
        // coordinates.
        if (v < -kMaxWindowSide || v > kMaxWindowSide) root[axis].Fail("a screen coordinate from -16384 to 16384");
      }
      p.positioned = true;
    }
    p.fullscreen = root.GetBool("fullscreen", false);
    return p;
  } catch (const eng::ContentError& e) {
    *error = e.what();
    return std::nullopt;
  }
}

bool WriteWindowPlacement(const fs::path& file, const eng::WindowPlacement& p, std::string* error) {
  std::ostringstream out;
  out << "{\"width\": " << p.width << ", \"height\": " << p.height;
  if (p.positioned) out << ", \"x\": " << p.x << ", \"y\": " << p.y;
  out << ", \"fullscreen\": " << (p.fullscreen ? "true" : "false") << "}\n";
  fs::path tmp = file;
  tmp += ".tmp";
  {
    // The block closes the stream before the rename, so the buffered text has been handed to the
    // file when it takes the final name.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out.str();
    if (!f) {
      *error = tmp.string() + ": cannot be written";
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    *error = file.string() + ": cannot be written (" + ec.message() + ")";
    return false;
  }
  return true;
}

}  // namespace app
