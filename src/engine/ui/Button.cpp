#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace eng {

void Button::SetTargetGraphic(Graphic* g) {
  if (Graphic* old = target_.get()) old->tint = Color::white();
  target_ = g;
  ApplyState();
}

void Button::SetInteractable(bool on) {
  interactable_ = on;
  if (!on) pressed_ = heldByKey_ = false;
  ApplyState();
}

bool Button::IsInteractable() const { return interactable_ && GroupsAllowInteraction(gameObject()); }

void Button::ApplyState() {
  bool usable = IsInteractable();
  if (Graphic* g = target_.get()) g->tint = !usable ? disabledColor : isPressed() ? pressedColor : normalColor;
  bool squash = usable && isPressed() && pressedScale != 1.0f;
  if (squash && !scaled_) {
    baseScale_ = transform()->localScale();
    transform()->SetLocalScale(baseScale_ * pressedScale);
    scaled_ = true;
  } else if (!squash && scaled_) {
    transform()->SetLocalScale(baseScale_);
    scaled_ = false;
  }
}

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  inside_ = true;
  ApplyState();
}

void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyState();
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

bool Button::Click() {
  if (!IsInteractable()) return false;
  world().Guard(this, "onClick", [this] { onClick.Invoke(); });
  return true;
}

void Button::SetHeldByKey(bool held) {
  heldByKey_ = held && IsInteractable();
  ApplyState();
}

void Button::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  ApplyState();
}

void Button::OnPointerExit(PointerEventData&) {
  inside_ = false;
  ApplyState();
}

void Button::Awake() {
  if (!target_) target_ = GetComponent<Graphic>();
}

void Button::OnEnable() { ApplyState(); }

void Button::OnDisable() {
  pressed_ = false;
  inside_ = false;
  heldByKey_ = false;
  ApplyState();
}

// Canvas groups can change without telling anyone; the tint follows them here.
void Button::LateUpdate() { ApplyState(); }

void Button::Deserialize(const JsonNode& f, LoadContext& ctx) {
  interactable_ = f.GetBool("interactable", interactable_);
  if (f.Has("target")) target_ = ctx.ResolveComponent<Graphic>(f["target"]);
  normalColor = f.GetColor("normalColor", normalColor);
  pressedColor = f.GetColor("pressedColor", pressedColor);
  disabledColor = f.GetColor("disabledColor", disabledColor);
  pressedScale = f.GetFloat("pressedScale", pressedScale);
}

}  // namespace eng
