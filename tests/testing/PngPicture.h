#pragma once
// What window tests share: whether a display is set, and a PNG screenshot read back as
// RGBA pixels addressed with the origin at the bottom left (the UI's convention). Tests
// that include it link stb (pkg-config stb).
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace eng::test {

inline bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

struct PngPicture {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  bool Load(const std::filesystem::path& file) {
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) return false;
    px.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
  }
  // The RGBA pixel at (x, yFromBottom).
  const unsigned char* At(int x, int yFromBottom) const {
    return &px[(static_cast<size_t>(h - 1 - yFromBottom) * w + x) * 4];
  }
};

}  // namespace eng::test
