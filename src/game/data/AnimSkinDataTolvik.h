#pragma once
// An animated character skin.
#include <vector>

#include "game/data/ObjectDataTolvik.h"
#include "game/data/SkinUnlockTypeTolvik.h"

struct AnimSkinDataTolvik : ObjectDataTolvik {
  SkinUnlockTypeTolvik UnlockType = SkinUnlockTypeTolvik::Gem;
  int GemPrice = 0;
  int VideoPrice = 0;                  // rewarded videos that unlock it instead
  AssetRef ShopIcon;             // picture
  std::vector<int> TurnOnSkinObjects;  // optional model parts shown for this skin
};
