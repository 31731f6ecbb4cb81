#pragma once
// A tappable control. It tints its target graphic by state (normal, pressed, disabled) and
// raises onClick when a press is released over it, only while interactable (its own flag
// and every enclosing canvas group). Subclasses hook presses by overriding OnPointerDown /
// OnPointerUp (call the base).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Graphic;

class Button : public Behaviour,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
 public:
  UiEvent<> onClick;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.55f};
  // Scale of the button while held (0.96 reads as a press on a phone); 1 leaves the scale
  // alone, for subclasses that animate it themselves.
  float pressedScale = 1.0f;
  // Under a free mouse or holding the keyboard focus: the tint brightens the graphic's own
  // colour (channels already at full stay there) and the button grows a little.
  Color highlightedColor{1.15f, 1.15f, 1.15f, 1};
  float highlightedScale = 1.04f;
  bool isHighlighted() const;

  Graphic* targetGraphic() const { return target_.get(); }
  void SetTargetGraphic(Graphic* g);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable and allowed by every enclosing canvas group.
  bool IsInteractable() const;
  // Held by a finger that is still over it, or by a key (SetHeldByKey).
  bool isPressed() const { return (pressed_ && inside_) || heldByKey_; }

  // A keyboard or gamepad button standing in for a finger: while held, an interactable
  // button shows its pressed state as if touched. Disabling the button lets go.
  void SetHeldByKey(bool held);
  bool heldByKey() const { return heldByKey_; }
  // Raises onClick as a tap would, only while interactable; true when it did.
  bool Click();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  // Fields: "interactable", "target" (object path of the graphic; default this object's),
  // "normalColor", "pressedColor", "disabledColor", "pressedScale", "highlightedColor",
  // "highlightedScale".
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 protected:
  void ApplyState();

 private:
  Ref<Graphic> target_;
  bool interactable_ = true;
  bool pressed_ = false;
  bool inside_ = false;
  bool heldByKey_ = false;
  bool hovered_ = false;  // the free mouse is over it
  bool scaled_ = false;
  float appliedScale_ = 1;
  Vector3 baseScale_{1, 1, 1};
};

}  // namespace eng
