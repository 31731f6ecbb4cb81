#pragma once
// A region of a texture drawn by images, with an optional 9-slice border.
//
// Loaded by resource path ("UI/Sprites/PanelRound"): the image "UI/Sprites/PanelRound.png"
// and, when present, a side file "UI/Sprites/PanelRound.sprite.json":
//   { "border": [left, bottom, right, top], "rect": [x, y, w, h], "pixelsPerUnit": 1 }
// (pixels; rect is the region of the image, bottom-left origin; default the whole image).
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class Texture;
class Resources;

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;                // pixels in the texture, bottom-left origin
  Vector4 border;           // x = left, y = bottom, z = right, w = top (pixels)
  float pixelsPerUnit = 1;  // texture pixels per UI unit at native size

  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
  // The region as texture coordinates (v up).
  Rect uv() const;
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> tex, Vector4 border = {});
};

// Registers the Sprite loader on the resources (needs the Texture loader of the renderer).
void RegisterSpriteLoader(Resources& res);

}  // namespace eng
