#include "game/ui/icons/ItemIconsTolvik.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/ui/Sprite.h"
#include "game/data/PrizeDataTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"

namespace {

// The picture at `path` when the build rendered it, else the stand-in. The missing render is
// reported once per path (at info level: a build without a display is a normal build).
std::shared_ptr<eng::Sprite> RenderedOrStandIn(eng::World& world, const std::string& path, const char* standIn) {
  eng::Resources& res = world.resources();
  if (!path.empty() && res.ResolveFile(path, {".png"})) {
    if (auto sprite = res.Load<eng::Sprite>(path)) return sprite;
  } else if (!path.empty()) {
    static std::vector<std::string> reported;
    if (std::find(reported.begin(), reported.end(), path) == reported.end()) {
      reported.push_back(path);
      world.log().Info("item icon \"" + path + "\" was not rendered by this build; showing " + standIn);
    }
  }
  return res.Load<eng::Sprite>(standIn);
}

}  // namespace

std::shared_ptr<eng::Sprite> ItemIconsTolvik::SkinIcon(eng::World& world, int skinId) {
  auto* data = StaticDataManagerTolvik::Ins;
  if (!data || !data->IsDataLoaded || !data->SeekerSkinData) return nullptr;
  const auto& rows = data->SeekerSkinData->Data;
  if (skinId < 0 || static_cast<size_t>(skinId) >= rows.size()) return nullptr;
  return RenderedOrStandIn(world, rows[static_cast<size_t>(skinId)].ShopIcon.Path, SkinStandIn);
}

std::shared_ptr<eng::Sprite> ItemIconsTolvik::HammerIcon(eng::World& world, int hammerId) {
  auto* data = StaticDataManagerTolvik::Ins;
  if (!data || !data->IsDataLoaded || !data->HammerSkinData) return nullptr;
  const auto& rows = data->HammerSkinData->Data;
  if (hammerId < 0 || static_cast<size_t>(hammerId) >= rows.size()) return nullptr;
  return RenderedOrStandIn(world, rows[static_cast<size_t>(hammerId)].ShopIcon.Path, HammerStandIn);
}

std::shared_ptr<eng::Sprite> ItemIconsTolvik::PrizeIcon(eng::World& world, const PrizeDataTolvik& prize) {
  auto* data = StaticDataManagerTolvik::Ins;
  if (data && data->IsDataLoaded) {
    if (prize.Type == PrizeTypeTolvik::Skin && data->SeekerSkinData) {
      const auto& rows = data->SeekerSkinData->Data;
      // The first row with the name wins and its index becomes the id; a name no row has leaves
      // the loop and ends at the prize's own Icon below.
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Name == prize.Value) return SkinIcon(world, static_cast<int>(i));
    } else if (prize.Type == PrizeTypeTolvik::Hammer && data->HammerSkinData) {
      const auto& rows = data->HammerSkinData->Data;
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Name == prize.Value) return HammerIcon(world, static_cast<int>(i));
    }
  }
  if (prize.Icon.IsEmpty()) return nullptr;
  return prize.Icon.Get<eng::Sprite>(world.resources());
}
