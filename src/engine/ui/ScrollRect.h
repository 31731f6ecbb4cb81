#pragma once
// A scroll view: a content rect moved inside a viewport by drags and the mouse wheel, with
// inertia after a flick and elastic edges that pull the content back (or clamped edges).
// The normalised position is 0..1 per axis: x 0 = left edge shown, y 0 = bottom edge shown
// (1 = top, where a list starts). Runs on unscaled time.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class RectTransform;

class ScrollRect : public Behaviour, public DragHandler, public ScrollHandler {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };
  bool horizontal = false;
  bool vertical = true;
  Movement movementType = Movement::Elastic;
  float elasticity = 0.1f;        // seconds the content takes to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 40;   // units per wheel notch
  UiEvent<Vector2> onValueChanged;

  RectTransform* content() const { return content_.get(); }
  RectTransform* viewport() const;
  void SetContent(RectTransform* c) { content_ = c; }
  void SetViewport(RectTransform* v) { viewport_ = v; }

  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v);
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool dragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(Vector2 delta) override;
  void LateUpdate() override;
  void OnDisable() override;
  // Fields: "content", "viewport" (object paths; the viewport defaults to this object),
  // "horizontal", "vertical", "movementType" ("Unrestricted" | "Elastic" | "Clamped"),
  // "elasticity", "inertia", "decelerationRate", "scrollSensitivity".
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 private:
  struct Box {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 p);
  void ReportChange();

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Box view_, contentBox_;
  Vector2 velocity_;
  Vector2 pointerStart_, contentStart_, prevPosition_;
  Vector2 lastReported_{-1e9f, -1e9f};
  bool dragging_ = false;
};

}  // namespace eng
