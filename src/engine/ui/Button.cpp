/*
 * Turns pointer, key and focus state into a button's tint and scale, and passes clicks on to its
 * listeners. The pointer and key callbacks change a few flags and then call ApplyState, which
 * works out the whole look afresh from those flags, the canvas groups and the focus. LateUpdate
 * repeats that call, so a change made without an event still shows.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void Button::SetTargetGraphic(Graphic* g) {
  // ApplyState tints only the current target, so the old graphic must get its white back before it
  // is let go.
  if (Graphic* old = target_.get()) old->tint = Color::white();
  target_ = g;
  ApplyState();
}

void Button::SetInteractable(bool on) {
  interactable_ = on;
  // Dropping the press here keeps the button from looking held when it is switched on again;
  // hovered_ and inside_ stay, since the pointer may still be over it.
  if (!on) pressed_ = heldByKey_ = false;
  ApplyState();
}

bool Button::IsInteractable() const { return interactable_ && GroupsAllowInteraction(gameObject()); }

bool Button::isHighlighted() const {
  if (!IsInteractable() || isPressed()) return false;
  if (hovered_) return true;
  auto* ui = gameObject() ? const_cast<Button*>(this)->world().GetService<UiSystem>() : nullptr;
  return ui && ui->events().focused() == gameObject();
}

void Button::ApplyState() {
  bool usable = IsInteractable();
  const bool lit = isHighlighted();
  if (Graphic* g = target_.get())
    g->tint = !usable ? disabledColor : isPressed() ? pressedColor : lit ? highlightedColor : normalColor;
  const float want = usable && isPressed() ? pressedScale : lit ? highlightedScale : 1.0f;
  if (want != 1.0f && (!scaled_ || want != appliedScale_)) {
    // The base is captured only while unscaled, so factors never pile up: from a base of 2,
    // highlight at 1.04 gives 2.08, and a press at 0.96 then gives 1.92, not 2.08 * 0.96.
    if (!scaled_) baseScale_ = transform()->localScale();
    transform()->SetLocalScale(baseScale_ * want);
    scaled_ = true;
    appliedScale_ = want;
  } else if (want == 1.0f && scaled_) {
    transform()->SetLocalScale(baseScale_);
    scaled_ = false;
    appliedScale_ = 1;
  }
}

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  // EventSystem::Click sends a press with no enter before it, and isPressed needs both flags.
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

void Button::OnPointerEnter(PointerEventData& e) {
  if (e.pointerId == EventSystem::kHoverPointerId)
    hovered_ = true;
  else
    inside_ = true;
  ApplyState();
}

void Button::OnPointerExit(PointerEventData& e) {
  if (e.pointerId == EventSystem::kHoverPointerId)
    hovered_ = false;
  else
    inside_ = false;
  ApplyState();
}

void Button::Awake() {
  if (!target_) target_ = GetComponent<Graphic>();
}

void Button::OnEnable() { ApplyState(); }

void Button::OnDisable() {
  // HandlersOn skips disabled behaviours, so an up or exit sent while the button is off would not
  // arrive and these flags would stick.
  pressed_ = false;
  inside_ = false;
  heldByKey_ = false;
  hovered_ = false;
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
  highlightedColor = f.GetColor("highlightedColor", highlightedColor);
  highlightedScale = f.GetFloat("highlightedScale", highlightedScale);
}

}  // namespace eng
