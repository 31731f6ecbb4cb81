#pragma once
// The transform of every UI object: a rectangle placed relative to its parent's rectangle.
//
// Anchors (0..1 of the parent's rect) say which part of the parent the corners follow; the
// pivot (0..1 of this rect) is the point the anchored position and rotation/scale refer to.
//   size            = parentSize * (anchorMax - anchorMin) + sizeDelta
//   pivot position  = parentMin + parentSize * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// Offsets are the distances of this rect's corners from its anchor corners (offsetMin =
// bottom-left, offsetMax = top-right). Under a root canvas the world space is the screen in
// pixels, origin bottom left; local units are the canvas scaler's reference units.
//
// Layout is computed lazily: a change marks this rect and its descendants stale, and the
// next query (or the UI system's per-frame pass) recomputes them. The computed pivot
// position is written into the transform's local position, so rotation and scale (tweens,
// button pops) work through the ordinary transform.
#include <string_view>

#include "engine/core/Transform.h"

namespace eng {

class RectTransform : public Transform {
 public:
  RectTransform();
  ~RectTransform() override;

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 offsetMin() const { return anchoredPosition_ - Vector2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y}; }
  Vector2 offsetMax() const {
    return anchoredPosition_ + Vector2{sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y)};
  }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Fills the parent, `inset` units in from each edge.
  void StretchToParent(float inset = 0);
  // Sets the size along one axis (0 = x, 1 = y) whatever the anchors are.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Applies a named anchor preset: "center", "top", "bottom", "left", "right", "top-left",
  // "top-right", "bottom-left", "bottom-right", "stretch", "top-stretch", "bottom-stretch",
  // "middle-stretch", "left-stretch", "right-stretch", "center-stretch". The pivot follows
  // the anchor; a stretched axis gets a size delta of 0 (fills the parent). False for an
  // unknown name.
  bool ApplyAnchorPreset(std::string_view name);

  // The rect in local units relative to the pivot (x, y is the bottom-left corner).
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // Corners in world (screen pixel) space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector2 out[4]) const;
  // Axis-aligned bounds of the world corners.
  Rect worldRect() const;
  // Converts a screen point (pixels, bottom-left origin) into this rect's local space
  // (relative to the pivot, in local units). False when the transform cannot be inverted.
  bool ScreenPointToLocalPoint(Vector2 screen, Vector2* local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // Brings the computed rect and local position up to date (done by every query).
  void Refresh() const;

  // Fields: "anchor" (a preset name), "anchorMin", "anchorMax", "pivot",
  // "anchoredPosition", "sizeDelta" (or "size"), "offsetMin", "offsetMax", "stretch" (true,
  // or an inset in units).
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

  // A counter that changes whenever any rect anywhere changes (layout caches compare it).
  static uint64_t generation();

 protected:
  void OnTransformChanged() override;
  void OnHierarchyChanged() override;

 private:
  friend class Canvas;
  void MarkLayoutDirty();
  // The parent as a rect (null when it is not one), cast once per parent.
  const RectTransform* ParentRect() const;
  // The root rect of a canvas: sized in reference units, scaled to pixels.
  void DriveAsCanvasRoot(Vector2 size, float scale);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  bool canvasRoot_ = false;
  Vector2 rootSize_{0, 0};

  mutable bool layoutDirty_ = true;
  mutable bool applying_ = false;
  mutable Rect rect_;
  mutable Vector2 applied_{0, 0};  // the local position last written by Refresh
  mutable bool everApplied_ = false;
  mutable const Transform* castParent_ = nullptr;
  mutable const RectTransform* parentRect_ = nullptr;
};

}  // namespace eng
