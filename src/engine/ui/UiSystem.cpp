/*
 * Lays out the root canvases and answers what is drawn, what is visible and what lies under a
 * point. Drawing, hit testing and visibility share Walk, which first brings the layout up to date
 * and then visits the enabled graphics in drawing order with their inherited alpha, clip and touch
 * state. Hit testing reads that order backwards to get the topmost graphic first.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNodeCache.h"

namespace eng {

namespace {
// Rectangles that do not meet give zero size instead of a negative one: x ranges 0 to 10 and 20 to
// 30 give x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
bool Inside(const Rect& r, Vector2 p) { return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax(); }
}  // namespace

UiSystem::UiSystem(World& world) : world_(world), events_(std::make_unique<EventSystem>(*this)) {}
UiSystem::~UiSystem() = default;

void UiSystem::AddCanvas(Canvas* c) {
  // Adding a canvas twice keeps one entry, so it is not walked twice. The list holds plain
  // pointers, so a canvas has to be removed before it is destroyed.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
  InvalidateLayout();
}

void UiSystem::RemoveCanvas(Canvas* c) {
  std::erase(canvases_, c);
  InvalidateLayout();
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // The sort is stable: canvases with equal sortingOrder keep the order in which they were added,
  // so their overlap does not flicker between frames.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

Vector2 UiSystem::screenSize() const {
  if (screenOverride_.x > 0 && screenOverride_.y > 0) return screenOverride_;
  return world_.platform().ScreenSize();
}

void UiSystem::UpdateLayout() {
  Vector2 screen = screenSize();
  long long frame = world_.time().frameCount;
  // The pass is skipped only while the frame, the rect generation and the screen size all match
  // the last run; InvalidateLayout forces it by setting the frame to -1.
  if (frame == layoutFrame_ && RectTransform::generation() == layoutGeneration_ && screen == layoutScreen_) return;
  for (Canvas* c : RootCanvases()) {
    c->UpdateRoot(screen);
    if (RectTransform* rt = c->rectTransform()) RunLayout(rt);
  }
  layoutFrame_ = frame;
  // Read again after the pass, so that rect changes made by the layout itself do not trigger
  // another one.
  layoutGeneration_ = RectTransform::generation();
  layoutScreen_ = screen;
}

void UiSystem::Walk(const std::function<void(const Visit&)>& fn) {
  UpdateLayout();
  struct Frame {
    Transform* t;
    float alpha;
    bool clip;
    Rect clipRect;
    bool blocks;
  };
  UiNodeCache& cache = UiNodeCache::Shared();
  for (Canvas* c : RootCanvases()) {
    float scale = c->scaleFactor();
    // Each entry carries its own copy of the inherited state, so what one branch changes cannot
    // leak into its siblings.
    std::vector<Frame> stack{{c->transform(), 1.0f, false, {}, true}};
    while (!stack.empty()) {
      Frame f = stack.back();
      stack.pop_back();
      GameObject* go = f.t->gameObject();
      if (!go->activeInHierarchy()) continue;
      // The node and the child list are still used after fn returns, so a visitor must not destroy
      // objects or change their components.
      const UiNodeCache::Node& n = cache.Get(go);
      if (n.group && n.group->isActiveAndEnabled()) {
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Once a group lets touches through,
        // nothing below it can block them again.
        f.alpha *= n.group->alpha;
        f.blocks = f.blocks && n.group->blocksRaycasts;
      }
      for (Graphic* g : n.graphics)
        if (g->isActiveAndEnabled()) fn({g, f.alpha, f.clip, f.clipRect, f.blocks, scale});
      // The mask clips the children, not the object's own graphics.
      if (n.mask && n.mask->isActiveAndEnabled()) {
        Rect r = n.mask->ScreenClip();
        f.clipRect = f.clip ? Intersect(f.clipRect, r) : r;
        f.clip = true;
      }
      const auto& kids = f.t->children();
      // Pushed last to first, because the stack pops the newest entry: children A, B go in as B, A
      // and A is visited first, with its whole subtree before B.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, f.alpha, f.clip, f.clipRect, f.blocks});
    }
  }
}

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 screen) {
  std::vector<Visit> hits;
  Walk([&](const Visit& v) {
    if (!v.g->raycastTarget || !v.blocks) return;
    if (v.clip && !Inside(v.clipRect, screen)) return;
    if (!v.g->HitTest(screen)) return;
    hits.push_back(v);
  });
  std::vector<Graphic*> out;
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    Graphic* g = it->g;
    bool ok = true;
    // Climbs from the graphic to its root canvas, whose own filters still count because the stop
    // test comes after them. A disabled filter has no say.
    for (Transform* t = g->transform(); t && ok; t = t->parent()) {
      for (auto& comp : t->gameObject()->components()) {
        auto* filter = dynamic_cast<RaycastFilter*>(comp.get());
        auto* b = dynamic_cast<Behaviour*>(comp.get());
        if (filter && (!b || b->isActiveAndEnabled()) && !filter->IsRaycastLocationValid(screen)) {
          ok = false;
          break;
        }
      }
      if (auto* cv = t->gameObject()->GetComponent<Canvas>(); cv && cv->isRootCanvas()) break;
    }
    if (ok) out.push_back(g);
  }
  return out;
}

Graphic* UiSystem::Raycast(Vector2 screen) {
  auto all = RaycastAll(screen);
  return all.empty() ? nullptr : all.front();
}

void UiSystem::BuildDrawList(UiDrawList& out) {
  out.clear();
  UiDrawContext ctx;
  ctx.out = &out;
  ctx.fonts = fonts_;
  ctx.time = world_.time().unscaledTime;
  ctx.textScale = textScale_;
  Walk([&](const Visit& v) {
    ctx.alpha = v.alpha;
    ctx.clip = v.clip;
    ctx.clipRect = v.clipRect;
    ctx.pixelScale = v.scale;
    v.g->Populate(ctx);
  });
  // Added last so that no control covers the ring.
  DrawFocusRing(out);
}

// The keyboard focus: a bright frame with a dark edge around the focused control, over
// everything else.
void UiSystem::DrawFocusRing(UiDrawList& out) {
  GameObject* go = events_->focused();
  if (!go || !go->activeInHierarchy()) return;
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) return;
  const Rect r = rt->worldRect();
  auto frame = [&](float gap, float width, Color c) {
    const float x0 = r.x - gap - width, y0 = r.y - gap - width, x1 = r.xMax() + gap + width, y1 = r.yMax() + gap + width;
    // The side bars are shortened by both widths so that the corners are not covered twice, which
    // would show as darker spots in the translucent edge.
    const Rect bars[] = {{x0, y0, x1 - x0, width}, {x0, y1 - width, x1 - x0, width},
                         {x0, y0 + width, width, y1 - y0 - 2 * width}, {x1 - width, y0 + width, width, y1 - y0 - 2 * width}};
    for (const Rect& b : bars) {
      UiDrawItem q;
      q.corners[0] = {b.x, b.y};
      q.corners[1] = {b.x, b.yMax()};
      q.corners[2] = {b.xMax(), b.yMax()};
      q.corners[3] = {b.xMax(), b.y};
      q.uv[0] = {0, 0};
      q.uv[1] = {0, 1};
      q.uv[2] = {1, 1};
      q.uv[3] = {1, 0};
      q.color = c;
      out.push_back(q);
    }
  };
  // On a 1920 x 1080 screen this is 1080 / 180 = 6 pixels; small screens stay at 2. The bright
  // frame then covers 3 to 9 pixels outside the control and the dark one 9 to 12.6, so they touch
  // without overlapping.
  const float px = std::max(2.0f, std::round(std::min(screenSize().x, screenSize().y) / 180));
  frame(px * 1.5f, px * 0.6f, Color{0.1f, 0.05f, 0.2f, 0.75f});
  frame(px * 0.5f, px, Color{1.0f, 0.85f, 0.2f, 1});
}

std::vector<Graphic*> UiSystem::VisibleGraphics() {
  std::vector<Graphic*> out;
  Vector2 screen = screenSize();
  Rect screenRect{0, 0, screen.x, screen.y};
  Walk([&](const Visit& v) {
    if (v.alpha * v.g->color.a <= 0.001f) return;
    RectTransform* rt = v.g->rectTransform();
    if (!rt) return;
    Rect r = Intersect(rt->worldRect(), screenRect);
    if (v.clip) r = Intersect(r, v.clipRect);
    // Slivers of half a pixel or less after clipping to the screen and the masks count as hidden.
    if (r.width <= 0.5f || r.height <= 0.5f) return;
    out.push_back(v.g);
  });
  return out;
}

void UiSystem::SetTextScale(float scale) {
  // NaN and infinity become 1 before the clamp; 3 becomes 2 and 0.1 becomes 0.5.
  const float s = Mathf::Clamp(std::isfinite(scale) ? scale : 1.0f, 0.5f, 2.0f);
  if (s == textScale_) return;
  textScale_ = s;
  InvalidateLayout();
}

std::vector<Text*> UiSystem::ClippedTexts() {
  UiDrawList scratch;
  BuildDrawList(scratch);  // lays every visible text out at the current size
  std::vector<Text*> out;
  for (Graphic* g : VisibleGraphics())
    if (auto* t = dynamic_cast<Text*>(g); t && t->overflowsRect()) out.push_back(t);
  return out;
}

bool UiSystem::IsVisible(const GameObject* go) {
  if (!go || !go->activeInHierarchy()) return false;
  // A graphic on any descendant is enough, so a container without graphics of its own is visible
  // when something in it is.
  for (Graphic* g : VisibleGraphics())
    if (g->transform()->IsChildOf(go->transform())) return true;
  return false;
}

}  // namespace eng
