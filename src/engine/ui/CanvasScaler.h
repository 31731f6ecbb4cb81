#pragma once
// Scales a root canvas so layouts authored at a reference resolution fit any screen. The
// match weight blends between fitting the width (0) and the height (1), on a logarithmic
// scale so that halving one side and doubling the other cancel out.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class CanvasScaler : public Behaviour {
 public:
  enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
  Mode mode = Mode::ScaleWithScreenSize;
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;  // 0 = match width, 1 = match height
  float constantScale = 1;          // ConstantPixelSize

  // Pixels per reference unit on a screen of `pixels`.
  float ScaleFor(Vector2 pixels) const;
  void SetMatchWidthOrHeight(float w) { matchWidthOrHeight = Mathf::Clamp01(w); }

  // Fields: "mode" ("ScaleWithScreenSize" | "ConstantPixelSize"), "referenceResolution",
  // "match", "scaleFactor".
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

}  // namespace eng
