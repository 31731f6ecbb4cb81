/*
 * Turns a graphic's local shapes into draw items for the canvas and answers touch tests on its
 * rect. EmitRect builds four corners and hands them to EmitQuad, which applies colour, transform
 * and clip and appends the result to the context's list. Items land in that list in the order they
 * are emitted. Awake and Deserialize both make sure of a RectTransform, which the touch test
 * relies on.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// Holds for quads laid out as EmitRect does (bottom-left, top-left, top-right, bottom-right).
// Exact comparison is enough there, since paired corners copy the same value.
bool UiDrawItem::RectangularUV() const {
  return uv[0].x == uv[1].x && uv[2].x == uv[3].x && uv[0].y == uv[3].y && uv[1].y == uv[2].y;
}

Rect UiDrawItem::UVBounds() const {
  float x0 = uv[0].x, x1 = uv[0].x, y0 = uv[0].y, y1 = uv[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, uv[i].x);
    x1 = std::max(x1, uv[i].x);
    y0 = std::min(y0, uv[i].y);
    y1 = std::max(y1, uv[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect UiDrawItem::Bounds() const {
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, corners[i].x);
    x1 = std::max(x1, corners[i].x);
    y0 = std::min(y0, corners[i].y);
    y1 = std::max(y1, corners[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  // The walk goes on past the first match, so with nested canvases the outermost one wins.
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

void Graphic::Deserialize(const JsonNode& f, LoadContext&) {
  EnsureRectTransform(gameObject());
  color = f.GetColor("color", color);
  raycastTarget = f.GetBool("raycastTarget", raycastTarget);
}

bool Graphic::HitTest(Vector2 screen) const {
  RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screen);
}

void Graphic::EmitQuad(UiDrawContext& ctx, const Vector2 local[4], const Vector2 uv[4], Color c,
                       const std::shared_ptr<Texture>& tex) const {
  c = c * tint;
  c.a *= ctx.alpha;
  // A fully transparent graphic draws nothing, yet HitTest ignores alpha, so it can still be hit.
  if (c.a <= 0.0f) return;
  const Matrix4x4& m = transform()->localToWorldMatrix();
  UiDrawItem item;
  for (int i = 0; i < 4; ++i) {
    Vector3 w = m.MultiplyPoint3x4({local[i].x, local[i].y, 0});
    item.corners[i] = {w.x, w.y};
    item.uv[i] = uv[i];
  }
  item.color = c;
  item.texture = tex;
  item.clip = ctx.clip;
  item.clipRect = ctx.clipRect;
  item.source = this;
  if (ctx.clip) {
    // Quads wholly outside the mask are dropped (long scroll lists).
    Rect b = item.Bounds();
    const Rect& k = ctx.clipRect;
    // Quads that only touch the mask's edge count as outside; partly covered ones are kept whole
    // with the clip rect attached.
    if (b.xMax() <= k.x || b.x >= k.xMax() || b.yMax() <= k.y || b.y >= k.yMax()) return;
  }
  ctx.out->push_back(std::move(item));
}

void Graphic::EmitRect(UiDrawContext& ctx, const Rect& r, const Rect& uv, Color c,
                       const std::shared_ptr<Texture>& tex) const {
  if (r.width <= 0 || r.height <= 0) return;
  Vector2 p[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
  Vector2 t[4] = {{uv.x, uv.y}, {uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}};
  EmitQuad(ctx, p, t, c, tex);
}

}  // namespace eng
