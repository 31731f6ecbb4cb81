#pragma once
// Tweens of a renderer's material colour and alpha. They work on the renderer's own
// material copy (made on first use), so the shared material other renderers use never
// changes; each step asks the renderer for its current copy, so a material swapped in
// meanwhile is the one that fades. Header-only: only code linking the renderer uses it.
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"

namespace eng {

inline Tween TweenMaterialColor(TweenManager& tm, Renderer* r, Color end, float duration) {
  Tween t = tm.ColorTo([r] { return r->material()->color; }, [r](Color c) { r->material()->color = c; }, end,
                       duration);
  if (r) t.SetLink(r->LifetimeToken());
  else t.Kill();
  return t;
}

inline Tween TweenMaterialAlpha(TweenManager& tm, Renderer* r, float alpha, float duration) {
  Tween t = tm.Fade([r] { return r->material()->color; }, [r](Color c) { r->material()->color = c; }, alpha,
                    duration);
  if (r) t.SetLink(r->LifetimeToken());
  else t.Kill();
  return t;
}

}  // namespace eng
