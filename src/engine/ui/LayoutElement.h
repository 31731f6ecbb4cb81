#pragma once
// Overrides the sizes a layout group reads from an object (any value < 0 keeps what the
// object's graphics say), or takes the object out of its parent's layout.
#include "engine/core/Behaviour.h"

namespace eng {

class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

  // Fields: the names above.
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

}  // namespace eng
