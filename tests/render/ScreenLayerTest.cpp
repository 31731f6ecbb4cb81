// What the renderer may leave out of a frame: the scene under an opaque full-screen quad,
// and the CPU pixels of a texture read from a file once they are on the GPU.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

// A 4 × 4 white texture that is opaque except, perhaps, for one pixel.
std::shared_ptr<Texture> Solid(uint8_t alpha) {
  std::vector<uint8_t> px(4 * 4 * 4, 255);
  // Pixel 5 is row 1, column 1, and its alpha is byte 4 * 5 + 3 = 23. Being away from the corners
  // and edges, it is found only by a search that looks at the inner pixels too.
  px[4 * 5 + 3] = alpha;  // one pixel inside
  return std::make_shared<Texture>(4, 4, std::move(px));
}

ScreenQuad Quad(Rect r, float alpha = 1.0f, std::shared_ptr<Texture> tex = nullptr) {
  ScreenQuad q;
  q.rect = r;
  q.color = {0.2f, 0.4f, 0.6f, alpha};
  q.texture = std::move(tex);
  return q;
}

TEST(CoveringQuad, OnlyAnOpaqueQuadOverTheWholeDrawableHidesWhatIsUnderIt) {
  const Rect full{0, 0, 1280, 720};
  const Rect beyond{-10, -10, 1300, 740};
  ScreenQuad clippedInside = Quad(full);
  clippedInside.clip = true;
  // The quad covers all 720 rows but the clip rectangle ends at 700, so 20 rows of the scene would
  // still show.
  clippedInside.clipRect = {0, 0, 1280, 700};
  ScreenQuad clippedToAll = Quad(full);
  clippedToAll.clip = true;
  clippedToAll.clipRect = beyond;
  ScreenQuad rotated = Quad(full);
  rotated.useCorners = true;
  // The corners run from -500 to 1800 across and from -500 to 1300 down, enclosing the whole
  // drawable. The case still expects no cover, because a quad given by corners is not considered,
  // whatever it encloses.
  for (int i = 0; i < 4; ++i) rotated.corners[i] = {i < 2 ? -500.0f : 1800.0f, i == 0 || i == 3 ? -500.0f : 1300.0f};
  struct Case {
    const char* name;
    std::vector<ScreenQuad> quads;
    // Index of the last quad that hides everything before it, or nullopt when the scene must be
    // drawn.
    std::optional<size_t> cover;
  };
  const std::vector<Case> cases = {
      {"no quads", {}, std::nullopt},
      {"a plain full-screen quad", {Quad(full)}, 0},
      {"one reaching past the edges", {Quad(beyond)}, 0},
      {"the last of two covering ones, after a small one", {Quad(full), Quad({5, 5, 10, 10}), Quad(full)}, 2},
      {"a small quad on top of the cover does not move it", {Quad({5, 5, 10, 10}), Quad(full), Quad({5, 5, 10, 10})}, 1},
      {"a pixel short on the right", {Quad({0, 0, 1279, 720})}, std::nullopt},
      {"starting a pixel up", {Quad({0, 1, 1280, 720})}, std::nullopt},
      {"a faded quad (a popup's dimmer)", {Quad(full, 0.99f)}, std::nullopt},
      {"an opaque texture", {Quad(full, 1.0f, Solid(255))}, 0},
      {"a texture with one see-through pixel", {Quad(full, 1.0f, Solid(254))}, std::nullopt},
      {"clipped inside the drawable", {clippedInside}, std::nullopt},
      {"clipped to more than the drawable", {clippedToAll}, 0},
      {"given by corners (rotated)", {rotated}, std::nullopt},
  };
  // A wrong index is as harmful as a missed cover: one too high would drop a visible quad, while
  // nullopt only costs drawing time.
  for (const Case& c : cases) EXPECT_EQ(Graphics::CoveringQuad(c.quads, 1280, 720), c.cover) << c.name;
}

TEST(CoveringQuad, ATextureIsLookedAtAgainWhenItsPixelsChange) {
  auto tex = Solid(255);
  std::vector<ScreenQuad> quads = {Quad({0, 0, 64, 64}, 1.0f, tex)};
  EXPECT_EQ(Graphics::CoveringQuad(quads, 64, 64), 0u);
  // The quad keeps pointing at the same texture object; only its contents change. px[3] is the
  // alpha of the first pixel, so an opacity answer remembered from the call above would now be
  // wrong.
  std::vector<uint8_t> px = tex->pixels();
  px[3] = 0;
  tex->SetPixels(4, 4, px);
  EXPECT_EQ(Graphics::CoveringQuad(quads, 64, 64), std::nullopt);
}

// A 2 × 2 uncompressed 32-bit TGA (top row first), one pixel half transparent.
std::filesystem::path WriteTga(const std::string& name) {
  auto path = std::filesystem::temp_directory_path() / name;
  const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28};
  const uint8_t bgra[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 10, 20, 30, 128};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  out.write(reinterpret_cast<const char*>(bgra), sizeof bgra);
  return path;
}

TEST(TextureRelease, AFileTextureGivesUpItsPixelsAndReadsThemAgainWhenAsked) {
  const auto path = WriteTga("hs_texture_release.tga");
  auto t = Texture::LoadFile(path.string());
  // Kept as a copy, to compare with what is decoded after the release.
  const std::vector<uint8_t> decoded = t->pixels();
  ASSERT_EQ(decoded.size(), 16u);
  // The file holds blue first, so the red pixel's 255 must have moved from byte 2 to byte 0.
  EXPECT_EQ(decoded[0], 255) << "red first";
  EXPECT_EQ(t->sourceFile(), path.string());

  EXPECT_TRUE(t->ReleasePixels());
  EXPECT_TRUE(t->pixelsReleased());
  EXPECT_FALSE(t->ReleasePixels()) << "already gone";
  // Size and opacity must be answered without the pixels. These checks come before the next call
  // to pixels(), which would load them again and prove nothing.
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(t->height(), 2);
  EXPECT_FALSE(t->opaque()) << "known from before the release";
  const uint64_t version = t->version();
  // Asking for the pixels reads the file again and ends the released state. The version must not
  // move, or the renderer would upload an unchanged picture.
  EXPECT_EQ(t->pixels(), decoded) << "decoded from the file again";
  EXPECT_FALSE(t->pixelsReleased());
  EXPECT_EQ(t->version(), version) << "the same picture: no new upload";

  // The file gone by the time it is asked for: transparent pixels of the size given out.
  EXPECT_TRUE(t->ReleasePixels());
  // The file may go only after the release; while the pixels are held, nothing would need to be
  // read. The 2 × 2 size is remembered, which gives 16 zero bytes.
  std::filesystem::remove(path);
  EXPECT_EQ(t->pixels(), std::vector<uint8_t>(16, 0));
}

TEST(TextureRelease, TexturesNotStandingForAFileKeepTheirPixels) {
  // Built from memory, so there is no file to read the pixels back from and a release has to be
  // refused.
  auto made = Texture::FromRGBA(1, 1, std::vector<uint8_t>{1, 2, 3, 4}.data());
  EXPECT_FALSE(made->ReleasePixels());
  EXPECT_EQ(made->pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));

  const auto path = WriteTga("hs_texture_repainted.tga");
  auto repainted = Texture::LoadFile(path.string());
  // New pixels cut the tie to the file. If the path were kept, a release followed by pixels()
  // would bring back the old 2 × 2 picture in place of this one.
  repainted->SetPixels(1, 1, {9, 9, 9, 255});
  EXPECT_TRUE(repainted->sourceFile().empty());
  EXPECT_FALSE(repainted->ReleasePixels()) << "its pixels are no longer the file's";
  EXPECT_EQ(repainted->pixels(), (std::vector<uint8_t>{9, 9, 9, 255}));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace eng
