/*
 * Turns anchors, pivot, anchored position and size delta into a rect around the pivot and a local
 * position under the parent, and does so lazily. Changing a value marks the rect and its
 * descendants stale and raises a global generation; the next query runs Refresh, which brings the
 * parent up to date first and then writes the local position. In the other direction,
 * OnTransformChanged folds direct moves of the transform back into the anchored position. Screen
 * queries use the world matrix, so they must refresh before reading it.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/Json.h"

namespace eng {
namespace {
// Shared by all RectTransforms: a caller that remembers the value can tell that some rect has
// changed since, but not which one.
uint64_t gGeneration = 1;

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

uint64_t RectTransform::generation() { return gGeneration; }

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

// Walks down with its own stack instead of recursion. This object's children are visited even if
// it was stale already; deeper down, a stale rect ends its branch.
void RectTransform::MarkLayoutDirty() {
  ++gGeneration;
  std::vector<const Transform*> stack{this};
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
      // A stale rect's descendants are already stale.
      if (rt->layoutDirty_ && rt != this) continue;
      rt->layoutDirty_ = true;
    }
    // Plain Transforms carry no flag but are still walked through, since rects may sit below them.
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

void RectTransform::SetAnchorMin(Vector2 v) {
  if (v == anchorMin_) return;
  anchorMin_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  SetAnchorMin(min);
  SetAnchorMax(max);
}
void RectTransform::SetPivot(Vector2 v) {
  if (v == pivot_) return;
  pivot_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  if (v == anchoredPosition_) return;
  anchoredPosition_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  MarkLayoutDirty();
}
// Moves the lower-left corner and keeps the upper-right one fixed. With a centred pivot, moving
// the left edge by 10 shrinks the width by 10 and shifts the anchored position by 5.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += Mul(d, Vector2{1 - pivot_.x, 1 - pivot_.y});
  MarkLayoutDirty();
}
// The mirror case: the lower-left corner stays, so the pivot moves by its own fraction of the
// change.
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ += d;
  anchoredPosition_ += Mul(d, pivot_);
  MarkLayoutDirty();
}

// The anchors are written directly because the offset setters below mark the layout dirty. An
// inset of 10 ends as a size delta of -20 on both axes.
void RectTransform::StretchToParent(float inset) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  SetOffsetMin({inset, inset});
  SetOffsetMax({-inset, -inset});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vector2 parentSize{0, 0};
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) parentSize = p->rect().size();
  Vector2 sd = sizeDelta_;
  // The anchors already contribute their share of the parent, so only the rest goes into the size
  // delta: size 300 in a parent 400 wide with anchors at 0.25 and 0.75 gives 300 - 200 = 100.
  // Without a parent rect the share is 0.
  if (axis == 0) sd.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else sd.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(sd);
}

// Sets anchors and pivot but leaves the anchored position alone. An unknown name returns false and
// changes nothing.
bool RectTransform::ApplyAnchorPreset(std::string_view n) {
  struct P {
    std::string_view name;
    Vector2 min, max, pivot;
  };
  static const P presets[] = {
      {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
      {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
      {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
      {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
      {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
      {"top-left", {0, 1}, {0, 1}, {0, 1}},
      {"top-right", {1, 1}, {1, 1}, {1, 1}},
      {"bottom-left", {0, 0}, {0, 0}, {0, 0}},
      {"bottom-right", {1, 0}, {1, 0}, {1, 0}},
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
      {"top-stretch", {0, 1}, {1, 1}, {0.5f, 1}},
      {"bottom-stretch", {0, 0}, {1, 0}, {0.5f, 0}},
      {"middle-stretch", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
      {"left-stretch", {0, 0}, {0, 1}, {0, 0.5f}},
      {"right-stretch", {1, 0}, {1, 1}, {1, 0.5f}},
      {"center-stretch", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}},
  };
  for (const P& p : presets)
    if (p.name == n) {
      anchorMin_ = p.min;
      anchorMax_ = p.max;
      pivot_ = p.pivot;
      // A stretched axis fills the parent exactly until told otherwise.
      if (p.min.x != p.max.x) sizeDelta_.x = 0;
      if (p.min.y != p.max.y) sizeDelta_.y = 0;
      MarkLayoutDirty();
      return true;
    }
  return false;
}

void RectTransform::DriveAsCanvasRoot(Vector2 size, float scale) {
  bool changed = !canvasRoot_ || !(size == rootSize_);
  canvasRoot_ = true;
  rootSize_ = size;
  // A new scale alone does not mark the layout dirty, as rects are measured in unscaled units.
  if (changed) MarkLayoutDirty();
  Vector3 s = localScale();
  if (s.x != scale || s.y != scale || s.z != scale) SetLocalScale({scale, scale, scale});
}

// Repeats the dynamic_cast only when the parent pointer has changed.
const RectTransform* RectTransform::ParentRect() const {
  if (parent() != castParent_) {
    castParent_ = parent();
    parentRect_ = dynamic_cast<const RectTransform*>(castParent_);
  }
  return parentRect_;
}

void RectTransform::Refresh() const {
  if (!layoutDirty_) return;
  Vector2 pos;
  if (canvasRoot_) {
    rect_ = {0, 0, rootSize_.x, rootSize_.y};
    pos = {0, 0};
  } else {
    Rect pr{0, 0, 0, 0};
    // Recurses up through stale parents. Without a parent rect the size is just the size delta.
    if (const RectTransform* p = ParentRect()) pr = p->rect();
    Vector2 psize = pr.size();
    Vector2 size = Mul(psize, anchorMax_ - anchorMin_) + sizeDelta_;
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    Vector2 anchorRef = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    // The parent's rect starts at minus its pivot share, so pos is relative to the parent's pivot.
    // In a 400 by 200 parent with a centred pivot, a child with anchors and pivot at (0, 1) and
    // anchored position (10, -20) lands at (-200 + 10, -100 + 200 - 20) = (-190, 80).
    pos = Vector2{pr.x, pr.y} + Mul(psize, anchorRef) + anchoredPosition_;
  }
  layoutDirty_ = false;
  Vector3 lp = localPosition();
  if (lp.x != pos.x || lp.y != pos.y) {
    // Makes OnTransformChanged ignore this write; otherwise layout's own move would be added to
    // the anchored position.
    applying_ = true;
    const_cast<RectTransform*>(this)->SetLocalPosition({pos.x, pos.y, lp.z});
    applying_ = false;
  }
  applied_ = pos;
  everApplied_ = true;
}

Rect RectTransform::rect() const {
  Refresh();
  return rect_;
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
  // Refreshing a rect refreshes its stale parents first (a fresh rect never has a stale
  // parent), so every local position feeding the world matrix is current.
  Refresh();
  const Matrix4x4& m = localToWorldMatrix();
  Rect r = rect_;
  // Corner order is lower-left, upper-left, upper-right, lower-right, before any rotation.
  Vector3 c[4] = {{r.x, r.y, 0}, {r.x, r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.y, 0}};
  for (int i = 0; i < 4; ++i) {
    Vector3 w = m.MultiplyPoint3x4(c[i]);
    out[i] = {w.x, w.y};
  }
}

// For a rotated rect this is the enclosing upright box, larger than the rect itself.
Rect RectTransform::worldRect() const {
  Vector2 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2* local) const {
  Vector2 c[4];
  GetWorldCorners(c);  // refreshes the chain
  // Solve in the plane of the rect: local = inverse(world) * screen, using the x/y axes.
  const Matrix4x4& m = localToWorldMatrix();
  float a = m.at(0, 0), b = m.at(0, 1), cc = m.at(1, 0), d = m.at(1, 1);
  float det = a * d - b * cc;
  // A rect scaled to zero or turned edge-on has no inverse; local is then left unwritten.
  if (std::fabs(det) < 1e-12f) return false;
  float px = screen.x - m.at(0, 3), py = screen.y - m.at(1, 3);
  *local = {(d * px - b * py) / det, (-cc * px + a * py) / det};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 l;
  if (!ScreenPointToLocalPoint(screen, &l)) return false;
  // Already current, because the conversion above refreshed it. Points exactly on an edge count as
  // inside.
  Rect r = rect_;
  return l.x >= r.x && l.x <= r.xMax() && l.y >= r.y && l.y <= r.yMax();
}

void RectTransform::OnTransformChanged() {
  if (applying_) return;
  // Someone moved the transform directly (a tween on the local position): keep the anchored
  // position in step so the next layout does not undo the move.
  Vector3 lp = localPosition();
  // Measured from the last position layout wrote, which is what the mover read.
  if (everApplied_ && (lp.x != applied_.x || lp.y != applied_.y)) {
    // If layout wrote x = 100 and a tween sets 130, the anchored position gains 30. Only the
    // generation is raised: the size is unchanged and the transform is already where layout would
    // put it.
    anchoredPosition_ += Vector2{lp.x - applied_.x, lp.y - applied_.y};
    applied_ = {lp.x, lp.y};
    ++gGeneration;
  }
}

void RectTransform::OnHierarchyChanged() {
  castParent_ = nullptr;  // a new parent may sit where a destroyed one was
  MarkLayoutDirty();
}

// Later fields win: the preset comes first, single values refine it, stretch replaces anchors and
// offsets, and explicit offsets come last. "sizeDelta" takes precedence over "size".
void RectTransform::Deserialize(const JsonNode& f, LoadContext&) {
  if (f.Has("anchor")) {
    if (!ApplyAnchorPreset(f["anchor"].AsString())) f["anchor"].Fail("an anchor preset such as \"center\" or \"stretch\"");
  }
  anchorMin_ = f.GetVector2("anchorMin", anchorMin_);
  anchorMax_ = f.GetVector2("anchorMax", anchorMax_);
  pivot_ = f.GetVector2("pivot", pivot_);
  anchoredPosition_ = f.GetVector2("anchoredPosition", anchoredPosition_);
  sizeDelta_ = f.GetVector2("sizeDelta", f.GetVector2("size", sizeDelta_));
  if (f.Has("stretch")) {
    JsonNode s = f["stretch"];
    if (s.IsBool()) {
      if (s.AsBool()) StretchToParent(0);
    } else {
      StretchToParent(s.AsFloat());
    }
  }
  if (f.Has("offsetMin")) SetOffsetMin(f["offsetMin"].AsVector2());
  if (f.Has("offsetMax")) SetOffsetMax(f["offsetMax"].AsVector2());
  // Needed because the fields above are assigned directly, without the setters that mark the
  // layout dirty.
  MarkLayoutDirty();
}

}  // namespace eng
