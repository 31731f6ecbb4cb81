/*
 * Pointer events only record whether the button is held; LateUpdate turns that state, key holding
 * and highlight into a target scale and eases toward it. Deserialize neutralises the base button's
 * own scaling so that only this component drives the size.
 */
#include "game/ui/widgets/ButtonScaleEffectControllerTolvik.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Image.h"

void ButtonScaleEffectControllerTolvik::SetInteractable(bool isOn) {
  eng::Button::SetInteractable(isOn);
  // Entries without an image are skipped, so a missing icon does not stop the others from being
  // painted.
  for (auto& ref : extraTargetGraphic)
    if (eng::Image* img = ref.get()) img->color = isOn ? normalColor : disabledColor;
}

void ButtonScaleEffectControllerTolvik::OnPointerDown(eng::PointerEventData& e) {
  eng::Button::OnPointerDown(e);
  if (IsInteractable()) isPressed = true;
}

void ButtonScaleEffectControllerTolvik::OnPointerUp(eng::PointerEventData& e) {
  eng::Button::OnPointerUp(e);
  // Cleared without asking IsInteractable, so a button disabled while held still grows back on
  // release.
  isPressed = false;
}

void ButtonScaleEffectControllerTolvik::LateUpdate() {
  // The press wins over the highlight. With the defaults, a press at scale 1 gives 0.95, then
  // 0.925, then 0.9125, closing on 0.9.
  eng::Button::LateUpdate();
  // Under a free mouse or with the keyboard focus it swells a little instead.
  float target = (isPressed || heldByKey()) ? zoomInScale : isHighlighted() ? highlightZoom : 1.0f;
  // A share above 1 would overshoot the target and a negative one would move away from it; 0
  // freezes the scale.
  float k = std::clamp(zoomSpeed, 0.0f, 1.0f);
  eng::Vector3 s = transform()->localScale();
  transform()->SetLocalScale({s.x + (target - s.x) * k, s.y + (target - s.y) * k, s.z + (target - s.z) * k});
}

void ButtonScaleEffectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  eng::Button::Deserialize(f, ctx);
  pressedScale = 1.0f;  // the shrink is this component's; the base must not squash as well
  highlightedScale = 1.0f;  // and so is the swell under the mouse
  eng::JsonNode extra = f["extraTargetGraphic"];
  for (size_t i = 0; i < extra.size(); ++i) extraTargetGraphic.emplace_back(ctx.ResolveComponent<eng::Image>(extra[i]));
  if (f.Has("scaleType")) {
    std::string t = f["scaleType"].AsString();
    if (t == "ZoomIn") scaleType = ButtonScaleType::ZoomIn;
    else if (t == "ZoomOut") scaleType = ButtonScaleType::ZoomOut;
    else f["scaleType"].Fail("\"ZoomIn\" or \"ZoomOut\"");
  }
  zoomInScale = f.GetFloat("zoomInScale", zoomInScale);
  zoomSpeed = f.GetFloat("zoomSpeed", zoomSpeed);
}
