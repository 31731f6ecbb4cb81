/*
 * Moves a content rect inside a viewport in response to drags, the wheel, inertia and an elastic
 * spring. UpdateBounds measures the view and the content in the viewport's space, CalculateOffset
 * says how far the content would have to shift to cover the view again, and the input handlers and
 * LateUpdate turn that into a new anchored position. The measured boxes are shared state, so they
 * must be refreshed before an offset or a normalised position is worked out from them. Changes of
 * position end in ReportChange, which notifies listeners.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {
// How far content moves for a pull of `over` past the edge: it gives less the further it
// is pulled, never more than the view's size.
float RubberDelta(float over, float viewSize) {
  // A view without size would divide by zero below. Example: a pull of 100 past the edge of a 200
  // unit view gives (1 - 1 / 1.275) * 200, about 43 units.
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(over);
}

// A critically damped spring towards target (velocity in/out).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // A polynomial approximation of exp(-x), which stays stable for long frames.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or passed the target, from either side; landing exactly there stops
  // the spring from swinging around the edge.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::viewport() const {
  if (auto* v = viewport_.get()) return v;
  return dynamic_cast<RectTransform*>(transform());
}

// Refreshes view_ and contentBox_. When a rect is missing or the viewport's transform cannot be
// inverted, contentBox_ keeps its previous value.
void ScrollRect::UpdateBounds() {
  RectTransform* vp = viewport();
  RectTransform* c = content_.get();
  if (!vp || !c) return;
  Rect vr = vp->rect();
  view_ = {{vr.x, vr.y}, {vr.xMax(), vr.yMax()}};
  // Content corners in the viewport's space (content is usually its direct child).
  Vector2 wc[4];
  // Going through world corners takes the content's own scale and rotation into account; the box
  // is then the axis-aligned bounds of the four converted points.
  c->GetWorldCorners(wc);
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (auto& w : wc) {
    Vector2 l;
    if (!vp->ScreenPointToLocalPoint(w, &l)) return;
    lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
    hi = {std::max(hi.x, l.x), std::max(hi.y, l.y)};
  }
  // Content smaller than the view behaves as if it were the view's size, placed by pivot.
  Vector2 size = hi - lo, pivot = c->pivot();
  // Example: a view 300 high and content 100 high with pivot y 1 leave an excess of 200; the
  // bottom drops by 200 and the top stays, so short content rests against the top.
  for (int a = 0; a < 2; ++a) {
    float vs = a ? view_.size().y : view_.size().x;
    float cs = a ? size.y : size.x;
    float excess = vs - cs;
    if (excess > 0) {
      float& l = a ? lo.y : lo.x;
      float& h = a ? hi.y : hi.x;
      float pv = a ? pivot.y : pivot.x;
      l -= excess * pv;
      h += excess * (1 - pv);
    }
  }
  contentBox_ = {lo, hi};
}

// Returns the correction to add after the content has moved by delta, or 0 on an axis whose view
// is still covered. Example: view x 0..100 and content x 10..310 expose 10 units on the left, so
// the result is -10. The padding in UpdateBounds makes the box at least as large as the view, so
// one edge per axis is enough to test.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 off{0, 0};
  if (movementType == Movement::Unrestricted) return off;
  Vector2 lo = contentBox_.min + delta, hi = contentBox_.max + delta;
  if (horizontal) {
    if (lo.x > view_.min.x) off.x = view_.min.x - lo.x;
    else if (hi.x < view_.max.x) off.x = view_.max.x - hi.x;
  }
  if (vertical) {
    if (hi.y < view_.max.y) off.y = view_.max.y - hi.y;
    else if (lo.y > view_.min.y) off.y = view_.min.y - lo.y;
  }
  return off;
}

// An axis that is switched off keeps its current position. The boxes are measured again after the
// move, so later offsets in the same frame start from the new place.
void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content_.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p == cur) return;
  c->SetAnchoredPosition(p);
  UpdateBounds();
}

// Each axis is the part hidden below or left of the view divided by all that is hidden. Example:
// content -300..200 in a view 0..200 gives 300 / 300 = 1, the top.
Vector2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  Vector2 out;
  for (int a = 0; a < 2; ++a) {
    float cs = a ? contentBox_.size().y : contentBox_.size().x;
    float vs = a ? view_.size().y : view_.size().x;
    float cmin = a ? contentBox_.min.y : contentBox_.min.x;
    float vmin = a ? view_.min.y : view_.min.x;
    float v;
    // Nothing to scroll: this avoids dividing by a range near 0 and answers with an end value
    // instead.
    if (cs <= vs + 0.001f) v = vmin > cmin + 0.001f ? 1.0f : 0.0f;
    else v = (vmin - cmin) / (cs - vs);
    (a ? out.y : out.x) = v;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetHorizontalNormalizedPosition(p.x);
  SetVerticalNormalizedPosition(p.y);
}

// The inverse of normalizedPosition: it finds where the content's bottom must lie and shifts by
// the difference. With 300 units hidden and v = 1 the bottom goes 300 below the view's. The value
// is not clamped, and the move ignores the vertical flag. The shift is in viewport units, which
// match the anchored position when the content is an unscaled viewport's direct child.
void ScrollRect::SetVerticalNormalizedPosition(float v) {
  RectTransform* c = content_.get();
  if (!c) return;
  UpdateBounds();
  float hidden = contentBox_.size().y - view_.size().y;
  float targetMin = view_.min.y - v * hidden;
  Vector2 pos = c->anchoredPosition();
  pos.y += targetMin - contentBox_.min.y;
  if (!(pos == c->anchoredPosition())) c->SetAnchoredPosition(pos);
  UpdateBounds();
  velocity_.y = 0;
  ReportChange();
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  RectTransform* c = content_.get();
  if (!c) return;
  UpdateBounds();
  float hidden = contentBox_.size().x - view_.size().x;
  float targetMin = view_.min.x - v * hidden;
  Vector2 pos = c->anchoredPosition();
  pos.x += targetMin - contentBox_.min.x;
  if (!(pos == c->anchoredPosition())) c->SetAnchoredPosition(pos);
  UpdateBounds();
  velocity_.x = 0;
  ReportChange();
}

// The first call only records the position, recognised by the huge negative start value. The
// position is stored before listeners run, so a listener that scrolls again recurses only while
// the position keeps changing.
void ScrollRect::ReportChange() {
  RectTransform* c = content_.get();
  if (!c) return;
  Vector2 p = c->anchoredPosition();
  if (p == lastReported_) return;
  bool first = lastReported_.x < -1e8f;
  lastReported_ = p;
  if (!first) world().Guard(this, "onValueChanged", [this] { onValueChanged.Invoke(normalizedPosition()); });
}

// Remembers pointer and content positions as the base for the whole drag, and drops any velocity
// left from a flick.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* vp = viewport();
  if (!vp || !content_ || !isActiveAndEnabled()) return;
  UpdateBounds();
  if (!vp->ScreenPointToLocalPoint(e.position, &pointerStart_)) return;
  contentStart_ = content_->anchoredPosition();
  velocity_ = {0, 0};
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* vp = viewport();
  RectTransform* c = content_.get();
  if (!dragging_ || !vp || !c) return;
  Vector2 local;
  if (!vp->ScreenPointToLocalPoint(e.position, &local)) return;
  UpdateBounds();
  // Computed from the start of the drag rather than frame by frame, so rounding and edge
  // corrections do not accumulate.
  Vector2 pos = contentStart_ + (local - pointerStart_);
  // The boxes describe the current position, so the offset needs the move relative to it.
  Vector2 off = CalculateOffset(pos - c->anchoredPosition());
  pos += off;
  // Adding the offset has put the content exactly on the edge; the elastic mode gives back a
  // damped part of the pull, while the clamped mode stays there.
  if (movementType == Movement::Elastic) {
    if (off.x != 0) pos.x -= RubberDelta(off.x, view_.size().x);
    if (off.y != 0) pos.y -= RubberDelta(off.y, view_.size().y);
  }
  SetContentPosition(pos);
  ReportChange();
}

// The velocity is kept, so LateUpdate carries on the flick.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(Vector2 delta) {
  RectTransform* c = content_.get();
  if (!c) return;
  UpdateBounds();
  Vector2 d = delta;
  if (!horizontal && vertical && d.y == 0) d.y = d.x;  // a sideways wheel scrolls a column
  Vector2 pos = c->anchoredPosition();
  pos.x += d.x * scrollSensitivity;
  pos.y -= d.y * scrollSensitivity;
  // The wheel stops at the edges in the elastic mode too, without a rubber pull.
  if (movementType != Movement::Unrestricted) pos += CalculateOffset(pos - c->anchoredPosition());
  SetContentPosition(pos);
  ReportChange();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.get();
  if (!c) return;
  float dt = world().time().unscaledDeltaTime;
  UpdateBounds();
  // With no time passed, the velocity estimate below would divide by zero.
  if (dt <= 0) return;
  Vector2 off = CalculateOffset({0, 0});
  if (!dragging_ && (off.x != 0 || off.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vector2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      bool on = a ? vertical : horizontal;
      float& v = a ? velocity_.y : velocity_.x;
      float& p = a ? pos.y : pos.x;
      float o = a ? off.y : off.x;
      if (!on) {
        v = 0;
        continue;
      }
      if (movementType == Movement::Elastic && o != 0) {
        // p + o is the position at which the edge is covered again, so the spring aims there and
        // takes over the flick's velocity.
        p = SmoothDamp(p, p + o, v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // Raising to dt makes the slowdown independent of frame rate: at 0.135, half a second
        // leaves about 0.37 of the speed.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == Movement::Clamped) {
      Vector2 o = CalculateOffset(pos - c->anchoredPosition());
      pos += o;
    }
    SetContentPosition(pos);
  }
  if (dragging_ && inertia) {
    // Blends in the measured speed, about a sixth per frame at 60 frames a second, so one jerky
    // frame does not decide the flick and holding still lets it fade.
    Vector2 nv = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::LerpUnclamped(velocity_, nv, std::min(1.0f, dt * 10));
  }
  // Recorded on frames without a drag as well, so the first dragged frame measures only its own
  // movement.
  prevPosition_ = c->anchoredPosition();
  ReportChange();
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
}

void ScrollRect::Deserialize(const JsonNode& f, LoadContext& ctx) {
  if (f.Has("content")) content_ = dynamic_cast<RectTransform*>(ctx.ResolveObject(f["content"])->transform());
  // A viewport without a RectTransform becomes null and viewport() falls back to this object,
  // whereas such content is rejected below.
  if (f.Has("viewport")) viewport_ = dynamic_cast<RectTransform*>(ctx.ResolveObject(f["viewport"])->transform());
  if (f.Has("content") && !content_) f["content"].Fail("an object with a RectTransform");
  horizontal = f.GetBool("horizontal", horizontal);
  vertical = f.GetBool("vertical", vertical);
  if (f.Has("movementType")) {
    std::string m = f["movementType"].AsString();
    if (m == "Unrestricted") movementType = Movement::Unrestricted;
    else if (m == "Elastic") movementType = Movement::Elastic;
    else if (m == "Clamped") movementType = Movement::Clamped;
    else f["movementType"].Fail("\"Unrestricted\", \"Elastic\" or \"Clamped\"");
  }
  elasticity = f.GetFloat("elasticity", elasticity);
  inertia = f.GetBool("inertia", inertia);
  decelerationRate = f.GetFloat("decelerationRate", decelerationRate);
  scrollSensitivity = f.GetFloat("scrollSensitivity", scrollSensitivity);
}

}  // namespace eng
