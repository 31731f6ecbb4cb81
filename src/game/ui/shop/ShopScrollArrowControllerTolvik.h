#pragma once
// The arrows beside a shop grid: hidden while the list fits in its view (within 10 units),
// otherwise the up arrow while the list is scrolled down from its top and the down arrow
// while there is more below.
#include "engine/core/Routine.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace eng

class ShopScrollArrowControllerTolvik : public API::UI::BaseUIComp {
 public:
  static constexpr float kFitSlack = 10.0f;  // units the content may exceed the view by and still fit

  eng::GameObject* upArrow = nullptr;
  eng::GameObject* downArrow = nullptr;
  eng::ScrollRect* scrollRect = nullptr;
  eng::RectTransform* content = nullptr;
  eng::RectTransform* scrollRectTrans = nullptr;  // the viewport

  // `scrollPos`: the normalised position (y: 1 top, 0 bottom).
  void UpdatePos(float scrollPos);
  // True when the content is taller than the view by more than kFitSlack.
  bool ContentOverflows() const;

  void Start() override;
  void OnEnable() override;
  // Fields: "upArrow", "downArrow", "scrollRect" (object paths); the content and the viewport
  // default to the scroll view's own.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::Routine FirstLayout();
  bool started_ = false;
};
