#include "engine/ui/UiRenderAdapter.h"

#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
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
      // The 2D path maps the uv rectangle onto the corners in order; radial-fill pieces
      // (per-corner uvs) are drawn with their uv bounds until it takes uvs per corner.
      q.useCorners = true;
      for (int i = 0; i < 4; ++i) q.corners[i] = it.corners[i];
      Rect b = it.UVBounds();
      q.uv = it.RectangularUV() ? Rect{it.uv[0].x, it.uv[0].y, it.uv[2].x - it.uv[0].x, it.uv[2].y - it.uv[0].y} : b;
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
