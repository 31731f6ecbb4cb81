#pragma once
// The multiplier arrow of the win and consolation popups: an arrow that runs back and forth
// along a bar of coloured zones, each zone a coin multiplier. The zones, by the arrow's
// anchored x (each bound belongs to the zone on its right):
//   below 85.9 → 2,  85.9 … 163.8 → 5,  163.8 … 241.8 → 6,  241.8 … 323.8 → 4,  from 323.8 → 2.
// The bar drawn under the arrow in the templates uses these same bounds.
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace eng {
class RectTransform;
class World;
}  // namespace eng

struct MultiplierZone {
  float fromX;  // inclusive; the zone runs up to the next zone's fromX
  int multiplier;
};

class MultiplierArrow {
 public:
  static constexpr MultiplierZone kZones[] = {{-1e9f, 2}, {85.9f, 5}, {163.8f, 6}, {241.8f, 4}, {323.8f, 2}};

  // The multiplier of the zone holding anchored x.
  static int MultiplierAt(float x);

  // Puts the arrow at `start` and runs its anchored x to `endX` and back for ever, 1 s each
  // way, linear, in game time; `onUpdate` runs after every move.
  static eng::Tween Run(eng::World& world, eng::RectTransform& arrow, eng::Vector2 start, float endX,
                        std::function<void()> onUpdate);
};
