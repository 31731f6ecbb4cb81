#pragma once
// How a prize's picture is put on an image: the rendered icon of the skin or hammer it names
// (ItemIconsTolvik), or the prize row's own Icon for coins and gems, at the picture's own
// size, shrunk (keeping its shape) when it would not fit the room the template gives it. A
// picture that cannot be loaded is replaced by the stand-in of its prize type (a tinted
// glyph), so a prize never shows as an empty square.
#include <string>

#include "engine/core/Math.h"
#include "game/data/PrizeDataTolvik.h"

namespace eng {
class Image;
class JsonNode;
class World;
}  // namespace eng

struct PrizeIconStyle {
  eng::Vector2 maxSize{200, 200};  // "maxIconSize": the largest size the picture is shown at
  // Stand-ins per prize type ("coinIcon", "gemIcon", "skinIcon", "hammerIcon" and colours
  // "coinColor" ...).
  std::string coinIcon = "UI/Icons/Coin", gemIcon = "UI/Icons/Gem", skinIcon = "UI/Icons/Skin",
              hammerIcon = "UI/Icons/Gift";
  eng::Color coinColor{1.0f, 0.70f, 0.0f, 1}, gemColor{0.37f, 0.85f, 1.0f, 1}, skinColor{1.0f, 0.55f, 0.30f, 1},
      hammerColor{0.65f, 0.45f, 1.0f, 1};

  void Read(const eng::JsonNode& fields);
  // Puts the prize's picture (or its stand-in) on `image`. False when only the stand-in
  // could be shown.
  bool Apply(eng::Image& image, const PrizeDataTolvik& prize, eng::World& world) const;
};
