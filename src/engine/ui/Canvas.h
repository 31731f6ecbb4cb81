#pragma once
// A screen-space overlay canvas: the root of a UI tree, drawn above the 3D scene. A root
// canvas sizes its rect to the screen in the scaler's reference units (so its world space
// is the screen in pixels) and root canvases draw and take touches in sorting order, higher
// on top. A canvas under another canvas just groups its children.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class RectTransform;
class CanvasScaler;

class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;

  RectTransform* rectTransform() const;
  bool isRootCanvas() const;
  // Pixels per reference unit (1 without a scaler).
  float scaleFactor() const { return scaleFactor_; }
  // Sizes the root rect for a screen of `pixels`; called by the UI system every frame.
  void UpdateRoot(Vector2 pixels);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Fields: "sortingOrder".
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 private:
  float scaleFactor_ = 1;
};

// Makes sure the object's transform is a RectTransform (replacing a plain one).
RectTransform* EnsureRectTransform(GameObject* go);

}  // namespace eng
