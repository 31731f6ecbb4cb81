#pragma once
// Keeps a panel inside the part of the display that no notch, rounded corner or system bar
// covers: its anchors become the platform's safe area as fractions of the screen, checked
// every frame and changed only when the safe area changes (a rotation, say). Offsets stay as
// authored. On a desktop the safe area is the whole window (hideseek --safe-area simulates
// a phone).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class RectTransform;
}

class UpdateCanvasSafeSize : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> Panel;  // this object's rectangle
  eng::Rect LastSafeArea{0, 0, 0, 0};  // pixels; the one applied last

  void Refresh();

  void Awake() override;
  void Update() override;
};
