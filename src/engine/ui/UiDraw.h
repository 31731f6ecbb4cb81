#pragma once
// What the UI hands the renderer each frame: screen-space quads in drawing order. Kept free
// of any GL so layout and drawing decisions can be checked headless.
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Texture;
class Graphic;
class FontProvider;

struct UiDrawItem {
  Vector2 corners[4];  // pixels, bottom-left origin: bottom-left, top-left, top-right, bottom-right
  Vector2 uv[4];       // per corner, v up
  Color color;
  std::shared_ptr<Texture> texture;  // null: plain colour
  bool clip = false;
  Rect clipRect;  // pixels
  const Graphic* source = nullptr;
  // True when the uvs are the plain rectangle (u0,v0)-(u1,v1) in corner order, which every
  // quad but the pieces of a radial fill is.
  bool RectangularUV() const;
  Rect UVBounds() const;
  Rect Bounds() const;
};

using UiDrawList = std::vector<UiDrawItem>;

// State while graphics add their quads.
struct UiDrawContext {
  UiDrawList* out = nullptr;
  float alpha = 1;      // product of the enclosing canvas groups
  bool clip = false;    // an enclosing mask
  Rect clipRect;
  float pixelScale = 1;  // pixels per unit of the canvas
  float textScale = 1;   // the player's text size (UiSystem::textScale)
  FontProvider* fonts = nullptr;
  double time = 0;       // unscaled seconds, for caret blinking
};

}  // namespace eng
