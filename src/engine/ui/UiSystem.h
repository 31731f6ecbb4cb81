#pragma once
// The UI service (world.GetService<UiSystem>()): the root canvases, the per-frame layout
// pass, hit testing and the draw list. Holds no GL: the render adapter hands the draw list
// to the renderer, so everything here works headless.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiDraw.h"

namespace eng {

class World;
class Canvas;
class Graphic;
class GameObject;
class FontProvider;
class EventSystem;

class UiSystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem();
  World& world() const { return world_; }

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  // Enabled root canvases, lowest sorting order first (drawing order).
  std::vector<Canvas*> RootCanvases() const;

  FontProvider* fonts() const { return fonts_; }
  void SetFontProvider(FontProvider* f) { fonts_ = f; }
  EventSystem& events() { return *events_; }

  // The screen the canvases fit, in pixels (the platform's unless overridden by a test).
  Vector2 screenSize() const;
  void SetScreenSizeOverride(Vector2 s) { screenOverride_ = s; }

  // Sizes the root canvases and runs layout groups and fitters. Cheap when nothing changed
  // since the last call in the same frame; every query calls it.
  void UpdateLayout();
  void InvalidateLayout() { layoutFrame_ = -1; }

  // The topmost graphic under the screen point that takes touches: a raycast target, inside
  // every enclosing mask, not under a group that lets touches through, accepted by every
  // raycast filter on it and its parents. Null when the point is over no control.
  Graphic* Raycast(Vector2 screen);
  // Every hit graphic, topmost first.
  std::vector<Graphic*> RaycastAll(Vector2 screen);

  // The player's text size: every text is laid out this much larger (1.25 for 125 %),
  // shrinking back towards its authored size where the larger one would not fit its rect,
  // so a bigger setting never clips a label. Clamped to 0.5 … 2.
  float textScale() const { return textScale_; }
  void SetTextScale(float scale);
  // Visible texts whose laid-out lines do not fit their own rect (they spill over what is
  // next to them or are cut by a mask): the check behind every screen's text sizes.
  std::vector<class Text*> ClippedTexts();

  // The frame's quads in drawing order.
  void BuildDrawList(UiDrawList& out);

  // Graphics that would be drawn this frame (active, enabled, not fully transparent, not
  // clipped away), in drawing order. For the UI driver's "visible controls".
  std::vector<Graphic*> VisibleGraphics();
  // Whether an object would show: active, under a root canvas, not faded out, and some
  // part of its rect inside the screen and its masks.
  bool IsVisible(const GameObject* go);

 private:
  struct Visit {
    Graphic* g;
    float alpha;
    bool clip;
    Rect clipRect;
    bool blocks;
    float scale;
  };
  void Walk(const std::function<void(const Visit&)>& fn);
  void DrawFocusRing(UiDrawList& out);

  World& world_;
  std::vector<Canvas*> canvases_;
  FontProvider* fonts_ = nullptr;
  std::unique_ptr<EventSystem> events_;
  Vector2 screenOverride_{0, 0};
  long long layoutFrame_ = -1;
  uint64_t layoutGeneration_ = 0;
  Vector2 layoutScreen_;
  float textScale_ = 1;
};

}  // namespace eng
