#pragma once
// A button that shrinks while it is held: after every frame's updates its scale moves a
// share `zoomSpeed` of the way toward zoomInScale while pressed and toward 1 otherwise. Only
// an interactable button counts as pressed; a key holding it (SetHeldByKey) presses it
// too. SetInteractable also paints the extra images
// (an icon, a label backdrop) with the button's normal or disabled colour.
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace eng {
class Image;
}

enum class ButtonScaleType { ZoomIn = 0, ZoomOut = 1 };

class ButtonScaleEffectControllerTolvik : public eng::Button {
 public:
  ButtonScaleEffectControllerTolvik() { highlightedScale = 1.0f; }  // it swells by itself
  std::vector<eng::Ref<eng::Image>> extraTargetGraphic;  // "extraTargetGraphic": object paths
  ButtonScaleType scaleType = ButtonScaleType::ZoomIn;   // authored; the code does not read it
  bool isPressed = false;
  float zoomInScale = 0.9f;
  float zoomSpeed = 0.5f;
  float highlightZoom = 1.06f;  // the scale under a free mouse or the keyboard focus

  void SetInteractable(bool isOn);

  void OnPointerDown(eng::PointerEventData& e) override;
  void OnPointerUp(eng::PointerEventData& e) override;
  void LateUpdate() override;
  // Fields: the button's, plus "extraTargetGraphic", "scaleType", "zoomInScale", "zoomSpeed".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
