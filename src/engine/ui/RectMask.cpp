/*
 * Reports the axis-aligned bounds of the object's world rect as its clip area, or a default Rect
 * when its transform is no RectTransform.
 */
#include "engine/ui/RectMask.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

Rect RectMask::ScreenClip() const {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  return rt ? rt->worldRect() : Rect{};
}

void RectMask::Awake() { EnsureRectTransform(gameObject()); }
void RectMask::Deserialize(const JsonNode&, LoadContext&) { EnsureRectTransform(gameObject()); }

}  // namespace eng
