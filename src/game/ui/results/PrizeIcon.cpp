#include "game/ui/results/PrizeIcon.h"

#include <algorithm>

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/ui/icons/ItemIconsTolvik.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

// Each current value is passed as the default, so a field left out of the template keeps what the
// struct already holds.
void PrizeIconStyle::Read(const eng::JsonNode& f) {
  maxSize = f.GetVector2("maxIconSize", maxSize);
  coinIcon = f.GetString("coinIcon", coinIcon);
  gemIcon = f.GetString("gemIcon", gemIcon);
  skinIcon = f.GetString("skinIcon", skinIcon);
  hammerIcon = f.GetString("hammerIcon", hammerIcon);
  coinColor = f.GetColor("coinColor", coinColor);
  gemColor = f.GetColor("gemColor", gemColor);
  skinColor = f.GetColor("skinColor", skinColor);
  hammerColor = f.GetColor("hammerColor", hammerColor);
}

bool PrizeIconStyle::Apply(eng::Image& image, const PrizeDataTolvik& prize, eng::World& world) const {
  std::shared_ptr<eng::Sprite> sprite = ItemIconsTolvik::PrizeIcon(world, prize);
  const bool own = sprite != nullptr;
  eng::Color tint = eng::Color::white();
  if (!own) {
    // Coin is the starting path so that a type outside the four cases still has a picture; its
    // tint then stays white.
    const std::string* path = &coinIcon;
    switch (prize.Type) {
      case PrizeTypeTolvik::Coin: path = &coinIcon, tint = coinColor; break;
      case PrizeTypeTolvik::Gem: path = &gemIcon, tint = gemColor; break;
      case PrizeTypeTolvik::Skin: path = &skinIcon, tint = skinColor; break;
      case PrizeTypeTolvik::Hammer: path = &hammerIcon, tint = hammerColor; break;
    }
    sprite = path->empty() ? nullptr : world.resources().Load<eng::Sprite>(*path);
  }
  image.sprite = sprite;
  image.color = tint;
  image.preserveAspect = true;
  // This must come after the sprite is set and before the size is read below, because the shrink
  // is worked out from the picture's native size.
  image.SetNativeSize();
  if (eng::RectTransform* rt = image.rectTransform()) {
    eng::Vector2 size = rt->sizeDelta();
    if (size.x <= 0 || size.y <= 0) size = maxSize;  // no picture at all: the room it has
    // The 1.0 keeps small pictures from being enlarged. A 400 x 100 picture in a 200 x 200 room
    // gives min(1, 0.5, 2) = 0.5, so it shows at 200 x 100.
    const float shrink = std::min({1.0f, maxSize.x / size.x, maxSize.y / size.y});
    rt->SetSizeDelta({size.x * shrink, size.y * shrink});
  }
  return own;
}
