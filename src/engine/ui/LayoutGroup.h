#pragma once
// Layout groups place their active children every frame: in a row, in a column or in a
// grid. Children are laid out from the top-left corner inside the padding; what is left over
// is distributed by childAlignment. Placed children are anchored to the parent's top-left.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace eng {

class RectTransform;

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Sizes of one child as layout sees them.
struct LayoutSizes {
  Vector2 min, preferred, flexible;
};

class LayoutGroup : public Behaviour {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  RectTransform* rectTransform() const;
  // Computes this group's own min/preferred size from its children (children's groups first).
  virtual void CalculateSizes() = 0;
  // Places the children inside the current rect.
  virtual void Arrange() = 0;
  Vector2 minSize() const { return min_; }
  Vector2 preferredSize() const { return preferred_; }

  void Awake() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 protected:
  // Children that take part in the layout (active and not ignoring it), in sibling order.
  std::vector<RectTransform*> LayoutChildren() const;
  // Places a child's top-left corner at (x, y) down from the parent's top-left, with size.
  static void Place(RectTransform* child, float x, float y, Vector2 size);
  Vector2 min_, preferred_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = true, childControlHeight = true;
  bool childForceExpandWidth = false, childForceExpandHeight = false;

  void CalculateSizes() override;
  void Arrange() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// The sizes layout reads from an object: its group's, else its graphics', then its
// LayoutElement's overrides.
LayoutSizes GetLayoutSizes(RectTransform* rt);
bool IgnoresLayout(RectTransform* rt);
// Lays out every group and fitter under `root` (sizes bottom-up, then placement top-down).
void RunLayout(RectTransform* root);

}  // namespace eng
