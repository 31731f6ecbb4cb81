#pragma once
// Sizes its own rect to its content: the minimum or preferred size of its layout group or
// graphics, per axis (a scroll view's content grows with its list).
#include "engine/core/Behaviour.h"

namespace eng {

class ContentSizeFitter : public Behaviour {
 public:
  enum class Fit { Unconstrained, MinSize, PreferredSize };
  Fit horizontalFit = Fit::Unconstrained;
  Fit verticalFit = Fit::Unconstrained;

  void Apply();
  void Awake() override;
  // Fields: "horizontalFit", "verticalFit" ("Unconstrained" | "MinSize" | "PreferredSize").
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

}  // namespace eng
