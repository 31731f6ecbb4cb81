#pragma once
// Clips everything below it to its rect (scroll view viewports): drawing is cut at the
// rect's screen bounds and touches outside it miss the children.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class RectMask : public Behaviour {
 public:
  // The clip rectangle in screen pixels.
  Rect ScreenClip() const;
  void Awake() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

}  // namespace eng
