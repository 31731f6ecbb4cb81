#pragma once
// An RGBA8 image on the CPU with a lazily created GPU copy. Created from pixels, from PNG
// files through the resources, or from text by TextRasterizer.
// A texture read from a file gives up its CPU pixels once the renderer has uploaded them
// (nothing else reads them in a running game); pixels() decodes the file again should
// anyone ask later (a new GL context re-uploading, a tool). Textures made from pixels keep
// them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct GpuTexture;  // renderer-private

enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Clamp, Repeat };

class Texture {
 public:
  Texture(int width, int height, std::vector<uint8_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> FromRGBA(int width, int height, const uint8_t* rgba);
  // Decodes PNG/JPEG/TGA bytes; throws std::runtime_error naming `sourceName`.
  static std::shared_ptr<Texture> Decode(const std::vector<uint8_t>& bytes, const std::string& sourceName);
  static std::shared_ptr<Texture> LoadFile(const std::string& path);
  static std::shared_ptr<Texture> White();

  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& pixels() const;
  // Replace the pixels (same or new size); the GPU copy is refreshed before next use. The
  // texture no longer stands for its file, so it keeps these pixels.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  uint64_t version() const { return version_; }
  // Whether every pixel's alpha is 255 (worked out once for each version of the pixels).
  bool opaque() const;
  // The file the pixels were decoded from (LoadFile), empty otherwise.
  const std::string& sourceFile() const { return sourceFile_; }
  // Frees the CPU pixels of a texture read from a file (the renderer calls this after the
  // upload); false, keeping them, for any other texture.
  bool ReleasePixels();
  // Whether the CPU pixels are currently freed (pixels() would decode the file again).
  bool pixelsReleased() const { return released_; }

  std::string name;
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Repeat;
  bool mipmaps = true;

  GpuTexture* gpu = nullptr;  // owned by the renderer's device

 private:
  int w_, h_;
  mutable std::vector<uint8_t> px_;  // refilled from sourceFile_ by pixels() after a release
  uint64_t version_ = 1;
  mutable uint64_t opaqueVersion_ = 0;
  mutable bool opaque_ = false;
  std::string sourceFile_;
  mutable bool released_ = false;
};

// Six faces +X, -X, +Y, -Y, +Z, -Z of a cube-map sky.
struct CubeMap {
  std::shared_ptr<Texture> faces[6];
  GpuTexture* gpu = nullptr;
  uint64_t uploadedVersion[6] = {};
  ~CubeMap();
};

}  // namespace eng
