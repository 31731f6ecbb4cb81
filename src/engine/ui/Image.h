#pragma once
// Draws a sprite (or a flat colour without one) in its rect.
//   Simple   the sprite stretched over the rect (optionally keeping its aspect)
//   Sliced   9-slice: corners keep their size, edges and centre stretch (panels, buttons)
//   Filled   a part of the sprite by fillAmount: horizontal, vertical or radial (a clock
//            sweep around the centre), from a chosen origin. A sprite with a border keeps
//            its 9-slice shape in horizontal and vertical fills and is cut at the fill.
#include <memory>
#include <utility>
#include <vector>

#include "engine/ui/Graphic.h"

namespace eng {

struct Sprite;

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
  // 2 top, 3 left.
  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Scales a sliced sprite's borders (2 = borders drawn at half size).
  float pixelsPerUnitMultiplier = 1;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }

  void Populate(UiDrawContext& ctx) override;
  void SetNativeSize() override;
  float preferredWidth() const override;
  float preferredHeight() const override;

  // Fields: "sprite" (resource path), "imageType" ("Simple" | "Sliced" | "Filled"),
  // "fillMethod" ("Horizontal" | "Vertical" | "Radial360"), "fillOrigin", "fillAmount",
  // "fillClockwise", "preserveAspect", "pixelsPerUnitMultiplier", "nativeSize", plus the
  // graphic's fields.
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 private:
  void PopulateSliced(UiDrawContext& ctx, const Rect& r, Color c);
  // The nine pieces of a sliced sprite over r: local rect and uv rect each.
  std::vector<std::pair<Rect, Rect>> SlicePieces(const Rect& r) const;
  void PopulateFilled(UiDrawContext& ctx, const Rect& r, Color c);
  float fillAmount_ = 1;
};

}  // namespace eng
