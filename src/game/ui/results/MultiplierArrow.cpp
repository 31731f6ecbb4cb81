/*
 * Turns an arrow's x into a coin multiplier and starts the endless tween that moves the arrow. The
 * tween only moves it, so a caller passes the current x to the lookup to learn the multiplier.
 */
#include "game/ui/results/MultiplierArrow.h"

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/RectTransform.h"

int MultiplierArrow::MultiplierAt(float x) {
  int m = kZones[0].multiplier;
  // Later matches overwrite earlier ones, so kZones must stay sorted by fromX: x = 170 goes 2, 5,
  // then 6, and 6 is returned.
  for (const MultiplierZone& z : kZones)
    if (x >= z.fromX) m = z.multiplier;
  return m;
}

eng::Tween MultiplierArrow::Run(eng::World& world, eng::RectTransform& arrow, eng::Vector2 start, float endX,
                                std::function<void()> onUpdate) {
  arrow.SetAnchoredPosition(start);
  eng::RectTransform* rt = &arrow;
  return eng::Tweens(world)
      .Float([rt] { return rt->anchoredPosition().x; },
             [rt](float x) { rt->SetAnchoredPosition({x, rt->anchoredPosition().y}); }, endX, 1.0f)
      .SetEase(eng::Ease::Linear)
      .SetLoops(-1, eng::LoopType::Yoyo)
      .OnUpdate(std::move(onUpdate));
}
