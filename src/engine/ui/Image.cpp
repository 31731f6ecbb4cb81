/*
 * Turns a sprite, or a plain colour, into quads that cover all or part of the rect. Populate picks
 * the path: bordered sliced images and filled ones go to their own methods, and the rest become
 * one rect. SlicePieces does the 9-slice geometry for both the sliced path and bordered linear
 * fills, so the two line up. The work is done in the rect's local space and leaves through
 * EmitRect or EmitQuad.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace eng {

namespace {
// Gives the uv at a local point by its relative place in r; a side of zero length yields 0 instead
// of a division by zero.
Vector2 UVAt(const Rect& r, const Rect& uv, Vector2 p) {
  float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
  float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return {uv.x + uv.width * tx, uv.y + uv.height * ty};
}
}  // namespace

void Image::Populate(UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  std::shared_ptr<Texture> tex = sprite ? sprite->texture : nullptr;
  Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  if (type == Type::Sliced && sprite && sprite->hasBorder()) {
    PopulateSliced(ctx, r, color);
    return;
  }
  if (type == Type::Filled) {
    PopulateFilled(ctx, r, color);
    return;
  }
  if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0) {
    float aspect = sprite->rect.width / sprite->rect.height;
    // The spare space is shared out by the pivot: a square sprite in a 200 x 100 rect gets w =
    // 100, and a pivot of 0.5 moves x by 50.
    if (r.width / std::max(r.height, 1e-6f) > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * rt->pivot().x;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * rt->pivot().y;
      r.height = h;
    }
  }
  EmitRect(ctx, r, uv, color, tex);
}

std::vector<std::pair<Rect, Rect>> Image::SlicePieces(const Rect& r) const {
  std::vector<std::pair<Rect, Rect>> out;
  const Sprite& s = *sprite;
  // The floor keeps a multiplier of zero or less from dividing by zero or turning the borders
  // negative.
  float ppu = s.pixelsPerUnit * std::max(pixelsPerUnitMultiplier, 1e-3f);
  // Border in local units; shrunk evenly when the rect is smaller than the two borders.
  float l = s.border.x / ppu, b = s.border.y / ppu, rr = s.border.z / ppu, t = s.border.w / ppu;
  // Left 30 and right 10 in a rect 20 wide give k = 0.5, so 15 and 5, and the centre column
  // vanishes.
  if (l + rr > r.width && l + rr > 0) {
    float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0) {
    float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
  float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
  Rect uv = s.uv();
  float tw = s.texture ? static_cast<float>(s.texture->width()) : 1.0f;
  float th = s.texture ? static_cast<float>(s.texture->height()) : 1.0f;
  // The uv cuts use the unscaled border in texels, so a shrunken border shows the whole corner
  // scaled down, not a cropped one.
  float us[4] = {uv.x, uv.x + s.border.x / tw, uv.xMax() - s.border.z / tw, uv.xMax()};
  float vs[4] = {uv.y, uv.y + s.border.y / th, uv.yMax() - s.border.w / th, uv.yMax()};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      Rect q{xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]};
      if (q.width <= 0 || q.height <= 0) continue;
      out.push_back({q, {us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]}});
    }
  return out;
}

void Image::PopulateSliced(UiDrawContext& ctx, const Rect& r, Color c) {
  for (const auto& [q, quv] : SlicePieces(r)) EmitRect(ctx, q, quv, c, sprite->texture);
}

void Image::PopulateFilled(UiDrawContext& ctx, const Rect& r, Color c) {
  std::shared_ptr<Texture> tex = sprite ? sprite->texture : nullptr;
  Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  float f = fillAmount_;
  if (f <= 0) return;
  if ((fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) && sprite && sprite->hasBorder()) {
    // A bordered sprite keeps its 9-slice shape and is cut at the fill line.
    Rect keep = r;
    if (fillMethod == FillMethod::Horizontal) {
      keep.width = r.width * f;
      if (fillOrigin == 1) keep.x = r.xMax() - keep.width;
    } else {
      keep.height = r.height * f;
      if (fillOrigin == 1) keep.y = r.yMax() - keep.height;
    }
    for (const auto& [lq, quv] : SlicePieces(r)) {
      float x0 = std::max(lq.x, keep.x), x1 = std::min(lq.xMax(), keep.xMax());
      float y0 = std::max(lq.y, keep.y), y1 = std::min(lq.yMax(), keep.yMax());
      if (x1 <= x0 || y1 <= y0) continue;
      // The uv is cut in the same proportion as the piece: with the left half of a 100 wide rect
      // kept, a centre piece from 20 to 80 ends at 50 and keeps half its uv width.
      Rect cuv{quv.x + (x0 - lq.x) / lq.width * quv.width, quv.y + (y0 - lq.y) / lq.height * quv.height,
               (x1 - x0) / lq.width * quv.width, (y1 - y0) / lq.height * quv.height};
      EmitRect(ctx, {x0, y0, x1 - x0, y1 - y0}, cuv, c, sprite->texture);
    }
    return;
  }
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    // Rect and uv shrink by the same fraction, so the sprite is uncovered rather than squeezed.
    Rect part = r, puv = uv;
    if (fillMethod == FillMethod::Horizontal) {
      part.width = r.width * f;
      puv.width = uv.width * f;
      if (fillOrigin == 1) {
        part.x = r.xMax() - part.width;
        puv.x = uv.xMax() - puv.width;
      }
    } else {
      part.height = r.height * f;
      puv.height = uv.height * f;
      if (fillOrigin == 1) {
        part.y = r.yMax() - part.height;
        puv.y = uv.yMax() - puv.height;
      }
    }
    EmitRect(ctx, part, puv, c, tex);
    return;
  }
  // Radial: a fan from the centre over the swept part of the rect's outline.
  Vector2 ctr = r.center();
  Vector2 half{r.width * 0.5f, r.height * 0.5f};
  if (half.x <= 0 || half.y <= 0) return;
  // Degrees run counterclockwise from the right, so each start is the middle of a side.
  static const float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  float start = kStart[std::clamp(fillOrigin, 0, 3)];
  float sweep = 360.0f * f * (fillClockwise ? -1.0f : 1.0f);
  auto onOutline = [&](float deg) {
    float a = deg * Mathf::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    // The ray leaves through whichever side it reaches first; a ray parallel to one pair of sides
    // gets a huge distance there, so the other pair decides.
    float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e9f;
    float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e9f;
    return ctr + d * std::min(tx, ty);
  };
  std::vector<Vector2> pts{onOutline(start)};
  // Corners of the rect lying inside the sweep, in sweep order.
  float cornerDeg[4];
  // The corner angle depends on the shape: 45 for a square, about 26.6 for a rect twice as wide as
  // high.
  float cd = std::atan2(half.y, half.x) * Mathf::Rad2Deg;
  cornerDeg[0] = cd;
  cornerDeg[1] = 180 - cd;
  cornerDeg[2] = 180 + cd;
  cornerDeg[3] = 360 - cd;
  std::vector<float> inside;
  for (float k : cornerDeg) {
    // Distance from the start along the sweep direction, in [0, 360).
    float rel = fillClockwise ? start - k : k - start;
    // fmod keeps the sign, so 360 is added and the remainder taken again. Clockwise from the top
    // (90) of a square, the corner at 45 gives 45 and the one at 135 gives -45, hence 315; a
    // quarter fill, sweep 90, takes only the first.
    rel = std::fmod(std::fmod(rel, 360.0f) + 360.0f, 360.0f);
    if (rel > 0 && rel < std::fabs(sweep)) inside.push_back(rel);
  }
  std::sort(inside.begin(), inside.end());
  for (float rel : inside) pts.push_back(onOutline(start + (fillClockwise ? -rel : rel)));
  pts.push_back(onOutline(start + sweep));
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    // Each slice is a triangle passed as a quad with its last corner doubled. The quarter fill
    // above has three outline points and so two slices.
    Vector2 q[4] = {ctr, pts[i], pts[i + 1], pts[i + 1]};
    Vector2 t[4];
    for (int k = 0; k < 4; ++k) t[k] = UVAt(r, uv, q[k]);
    EmitQuad(ctx, q, t, c, tex);
  }
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  float ppu = sprite->pixelsPerUnit;
  // Both anchors are brought together first, so the size delta is the full size and not an
  // addition to a stretched span.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({sprite->rect.width / ppu, sprite->rect.height / ppu});
}

float Image::preferredWidth() const {
  if (!sprite) return 0;
  // A sliced image asks only for its borders, since its centre can stretch or shrink to nothing.
  if (type == Type::Sliced) return (sprite->border.x + sprite->border.z) / sprite->pixelsPerUnit;
  return sprite->rect.width / sprite->pixelsPerUnit;
}

float Image::preferredHeight() const {
  if (!sprite) return 0;
  if (type == Type::Sliced) return (sprite->border.y + sprite->border.w) / sprite->pixelsPerUnit;
  return sprite->rect.height / sprite->pixelsPerUnit;
}

void Image::Deserialize(const JsonNode& f, LoadContext& ctx) {
  Graphic::Deserialize(f, ctx);
  if (f.Has("sprite")) {
    sprite = ctx.resources().Load<Sprite>(f["sprite"].AsString());
    if (!sprite) f["sprite"].Fail("a sprite that loads (an image under content)");
  }
  // "imageType", not "type": that key names the component.
  if (f.Has("imageType")) {
    std::string t = f["imageType"].AsString();
    if (t == "Simple") type = Type::Simple;
    else if (t == "Sliced") type = Type::Sliced;
    else if (t == "Filled") type = Type::Filled;
    else f["imageType"].Fail("\"Simple\", \"Sliced\" or \"Filled\"");
  }
  if (f.Has("fillMethod")) {
    std::string m = f["fillMethod"].AsString();
    if (m == "Horizontal") fillMethod = FillMethod::Horizontal;
    else if (m == "Vertical") fillMethod = FillMethod::Vertical;
    else if (m == "Radial360") fillMethod = FillMethod::Radial360;
    else f["fillMethod"].Fail("\"Horizontal\", \"Vertical\" or \"Radial360\"");
  }
  fillOrigin = f.GetInt("fillOrigin", fillOrigin);
  SetFillAmount(f.GetFloat("fillAmount", fillAmount_));
  fillClockwise = f.GetBool("fillClockwise", fillClockwise);
  preserveAspect = f.GetBool("preserveAspect", preserveAspect);
  pixelsPerUnitMultiplier = f.GetFloat("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
  // Acts once at load and comes last because it needs the sprite set above.
  if (f.GetBool("nativeSize", false)) SetNativeSize();
}

}  // namespace eng
