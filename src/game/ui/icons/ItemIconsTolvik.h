#pragma once
// The pictures of the catalogue's hider skins and hammers, for every screen that shows an
// item (the shop grid, the skin roll, the prize and result popups, the lucky spin).
//
// The pictures are renders of the real models: the build stands each skin's hider model and
// each hammer in front of an icon camera and writes the picture the catalogue row names as
// its ShopIcon (ItemIconStudioTolvik, the hs_item_icon_bake program). Looking one up costs a
// texture load the first time and nothing afterwards; nothing is rendered while the game
// runs. A build made without a virtual display has no renders: then every lookup answers
// a plain stand-in (a person for skins, a star for hammers), never null while the UI art
// is present.
#include <memory>

namespace eng {
class World;
struct Sprite;
}  // namespace eng
struct PrizeDataTolvik;

class ItemIconsTolvik {
 public:
  // Skin `skinId` (a position in the seeker skin table; the hider table is parallel), or
  // null when the catalogue is not loaded or the id is outside the table.
  static std::shared_ptr<eng::Sprite> SkinIcon(eng::World& world, int skinId);
  // Hammer `hammerId` (a position in the hammer table), or null as above.
  static std::shared_ptr<eng::Sprite> HammerIcon(eng::World& world, int hammerId);
  // A prize's picture: the rendered icon of the skin or hammer it names (by Name), the
  // prize row's own Icon for coins and gems (and for a skin or hammer name the catalogue
  // does not know).
  static std::shared_ptr<eng::Sprite> PrizeIcon(eng::World& world, const PrizeDataTolvik& prize);

  // The stand-ins shown when a render is missing.
  static constexpr const char* SkinStandIn = "UI/Icons/Person";
  static constexpr const char* HammerStandIn = "UI/Icons/Star";
};
