#include "engine/ui/UiRenderAdapter.h"

#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
// Radial-fill pieces carry a uv per corner. When the 2D path takes uvs per corner
// (ScreenQuad::useCornerUVs / cornerUV) they are passed on; until then the pieces are drawn
// with their uv bounds, which is right for flat sprites and slightly off for textured ones.
template <class Q>
void SetCornerUVs(Q& q, const UiDrawItem& it) {
  if constexpr (requires { q.useCornerUVs = true; q.cornerUV[0] = Vector2{}; }) {
    q.useCornerUVs = true;
    for (int i = 0; i < 4; ++i) q.cornerUV[i] = it.uv[i];
    q.uv = it.UVBounds();
  } else {
    q.uv = it.UVBounds();
  }
}

void Submit(Graphics& g, UiSystem& ui, UiDrawList& list) {
  ui.BuildDrawList(list);
  for (const UiDrawItem& it : list) {
    ScreenQuad q;
    q.color = it.color;
    q.texture = it.texture;
    q.clip = it.clip;
    q.clipRect = it.clipRect;
    bool axisAligned = it.corners[0].x == it.corners[1].x && it.corners[2].x == it.corners[3].x &&
                       it.corners[0].y == it.corners[3].y && it.corners[1].y == it.corners[2].y;
    if (axisAligned && it.RectangularUV()) {
      q.rect = it.Bounds();
      q.uv = it.UVBounds();
    } else {
      // Rotated quads keep their corner order; the uv rectangle maps onto it as drawn.
      q.useCorners = true;
      for (int i = 0; i < 4; ++i) q.corners[i] = it.corners[i];
      if (it.RectangularUV())
        q.uv = Rect{it.uv[0].x, it.uv[0].y, it.uv[2].x - it.uv[0].x, it.uv[2].y - it.uv[0].y};
      else
        SetCornerUVs(q, it);
    }
    g.DrawScreenQuad(q);
  }
}
}  // namespace

void InstallUiRenderAdapter(World& world, UiSystem& ui) {
  auto list = std::make_shared<UiDrawList>();
  auto installed = std::make_shared<bool>(false);
  auto install = [&ui, list, installed](World& w) {
    if (*installed) return;
    Graphics* g = w.GetService<Graphics>();
    if (!g) return;
    g->SetScreenPass("ui", 100, [&ui, list](Graphics& gr) { Submit(gr, ui, *list); });
    *installed = true;
  };
  install(world);
  world.AddSystem(Phase::Render, "ui.adapter", install);
}

}  // namespace eng
