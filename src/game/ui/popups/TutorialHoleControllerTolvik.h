#pragma once
// The hole of the tutorial overlay. It sits on the object of the overlay's full-screen
// blocker (or above it): while it is active and enabled, a touch inside its own rectangle
// passes through the overlay to the control underneath, and a touch anywhere else is taken
// by the overlay. While it is inactive the overlay takes every touch.
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"

namespace eng {
class RectTransform;
}

class TutorialHoleControllerTolvik : public eng::Behaviour, public eng::RaycastFilter {
 public:
  // Its own rectangle, looked up on first use.
  eng::RectTransform* rectTransform();

  // False (the touch is not the overlay's) inside the rectangle, true elsewhere. The UI
  // system asks only while the component is active and enabled.
  bool IsRaycastLocationValid(eng::Vector2 screenPoint) const override;

 private:
  mutable eng::RectTransform* m_RectTransform = nullptr;
};
