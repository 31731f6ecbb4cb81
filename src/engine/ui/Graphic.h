#pragma once
// Base of everything the canvas draws (images, text). A graphic fills its rect; with
// raycastTarget set it can receive touches (an invisible one still blocks touches, which is
// how full-screen blockers work).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/UiDraw.h"

namespace eng {

class RectTransform;
class Canvas;

// Lets a component decide, point by point, whether a touch on its object (or on any graphic
// below it) counts. Implement it next to Behaviour: class Hole : public Behaviour, public
// RaycastFilter.
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};

// Sizes a layout group asks of its children (-1: no opinion).
class LayoutSource {
 public:
  virtual ~LayoutSource() = default;
  virtual float preferredWidth() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float minWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
};

class Graphic : public Behaviour, public LayoutSource {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // Multiplies the colour when drawn; controls set it for their state (pressed, disabled)
  // so the authored colour stays as it was.
  Color tint = Color::white();

  RectTransform* rectTransform() const;
  // The root canvas this graphic is drawn on (null when not under one).
  Canvas* canvas() const;

  // Adds this graphic's quads.
  virtual void Populate(UiDrawContext& ctx) = 0;
  // Sizes the rect to the content's natural size (sprite pixels, text extent).
  virtual void SetNativeSize() {}
  // Whether a touch at this screen point hits the graphic (rect test; filters are checked
  // by the UI system).
  virtual bool HitTest(Vector2 screen) const;

  void Awake() override;
  // Fields: "color", "raycastTarget".
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 protected:
  // Adds a quad given in this rect's local space.
  void EmitQuad(UiDrawContext& ctx, const Vector2 local[4], const Vector2 uv[4], Color c,
                const std::shared_ptr<Texture>& tex) const;
  void EmitRect(UiDrawContext& ctx, const Rect& local, const Rect& uv, Color c, const std::shared_ptr<Texture>& tex) const;
};

}  // namespace eng
