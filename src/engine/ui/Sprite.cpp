/*
 * Builds sprites from textures, either directly or through a resource loader that applies an
 * optional JSON side file, and converts their pixel regions to texture coordinates.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

namespace eng {

Rect Sprite::uv() const {
  // Without a usable texture the full range is returned, which avoids dividing by zero. Example:
  // the region 64, 32, 128, 64 of a 256 x 128 texture gives 0.25, 0.25, 0.5, 0.5.
  if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> tex, Vector4 border) {
  auto s = std::make_shared<Sprite>();
  if (tex) {
    s->name = tex->name;
    s->rect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  }
  // Moved only after the name and size were read from it.
  s->texture = std::move(tex);
  s->border = border;
  return s;
}

void RegisterSpriteLoader(Resources& res) {
  res.RegisterLoader<Sprite>([](Resources& r, const std::string& path) -> std::shared_ptr<Sprite> {
    auto tex = r.Load<Texture>(path);
    if (!tex) return nullptr;
    // UI art is drawn unfiltered by mipmaps and never tiles.
    tex->wrap = TextureWrap::Clamp;
    tex->mipmaps = false;
    auto s = Sprite::FromTexture(tex);
    s->name = path;
    // Without a side file the sprite keeps the whole image, no border and the default scale.
    if (r.ResolveFile(path + ".sprite", {".json"})) {
      auto doc = r.LoadJson(path + ".sprite");
      JsonNode n = doc->root();
      if (n.Has("border")) {
        JsonNode b = n["border"];
        if (!b.IsArray() || b.size() != 4) b.Fail("[left, bottom, right, top]");
        s->border = {b[0].AsFloat(), b[1].AsFloat(), b[2].AsFloat(), b[3].AsFloat()};
      }
      if (n.Has("rect")) s->rect = n["rect"].AsRect();
      s->pixelsPerUnit = n.GetFloat("pixelsPerUnit", 1.0f);
      if (s->pixelsPerUnit <= 0) n["pixelsPerUnit"].Fail("a positive number");
    }
    return s;
  });
}

}  // namespace eng
