/*
 * Builds textures from raw bytes or image files, and lets those loaded from a file drop and
 * re-read their CPU pixels. LoadFile goes through Decode and FromRGBA to the constructor, which
 * insists on exactly width x height x 4 bytes. ReleasePixels empties the buffer and pixels()
 * refills it on demand. Neither changes version_, which SetPixels raises, so the cached opaque()
 * answer outlives a release.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <iterator>
#include <stdexcept>

#include "engine/core/Resources.h"
#include "engine/render/render_local.h"

namespace eng {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : w_(width), h_(height), px_(std::move(rgba)) {
  if (w_ < 0 || h_ < 0 || px_.size() != static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4)
    throw std::invalid_argument("Texture: pixel data does not match " + std::to_string(width) + "x" +
                                std::to_string(height));
}

Texture::~Texture() { gpu_detail::ReleaseTexture(gpu); }

std::shared_ptr<Texture> Texture::FromRGBA(int width, int height, const uint8_t* rgba) {
  // A negative side counts as 0 here, so no bytes are copied and the constructor then rejects the
  // size.
  size_t n = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
  return std::make_shared<Texture>(width, height, std::vector<uint8_t>(rgba, rgba + n));
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    throw std::invalid_argument("Texture::SetPixels: pixel data does not match the size");
  // With no source file, ReleasePixels refuses from now on; otherwise a later reload would bring
  // back the old image.
  sourceFile_.clear();
  released_ = false;
  w_ = width;
  h_ = height;
  px_ = std::move(rgba);
  ++version_;
}

const std::vector<uint8_t>& Texture::pixels() const {
  if (released_) {
    released_ = false;
    try {
      auto again = LoadFile(sourceFile_);
      // A reload is taken only at the same size, since width() and height() have already been
      // given out.
      if (again->w_ == w_ && again->h_ == h_) px_ = std::move(again->px_);
    } catch (const std::runtime_error&) {
    }
    // A file that has gone or changed size since: transparent pixels of the size given out.
    if (px_.size() != static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4)
      px_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4, 0);
  }
  return px_;
}

bool Texture::ReleasePixels() {
  if (sourceFile_.empty() || released_) return false;
  // Scanning after the swap would find no alpha bytes and report an image with transparent pixels
  // as opaque.
  opaque();  // known before the pixels go
  released_ = true;
  std::vector<uint8_t>().swap(px_);
  return true;
}

bool Texture::opaque() const {
  if (opaqueVersion_ != version_) {
    bool all = true;
    // Alpha is the fourth byte of each pixel, at 3, 7, 11 and so on; the scan stops at the first
    // that is not 255.
    for (size_t i = 3; all && i < px_.size(); i += 4) all = px_[i] == 255;
    opaque_ = all;
    opaqueVersion_ = version_;
  }
  return opaque_;
}

std::shared_ptr<Texture> Texture::Decode(const std::vector<uint8_t>& bytes, const std::string& sourceName) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb_image return RGBA whatever the file holds, which is the layout FromRGBA
  // expects.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) throw std::runtime_error(sourceName + ": not a readable image (" + stbi_failure_reason() + ")");
  auto t = FromRGBA(w, h, data);
  stbi_image_free(data);
  t->name = sourceName;
  return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
  std::string error;
  auto data = Resources::ReadFile(path, Resources::kMaxContentFileBytes, &error);
  if (!data) throw std::runtime_error(error);
  std::vector<uint8_t> bytes(data->begin(), data->end());
  auto t = Decode(bytes, path);
  t->sourceFile_ = path;
  return t;
}

std::shared_ptr<Texture> Texture::White() {
  static const uint8_t px[4] = {255, 255, 255, 255};
  return FromRGBA(1, 1, px);
}

CubeMap::~CubeMap() { gpu_detail::ReleaseTexture(gpu); }

}  // namespace eng
