#pragma once
// Base of every catalogue row that is drawn with a pooled model.
#include <string>
#include <vector>

#include "game/data/AssetRef.h"

struct ObjectDataTolvik {
  std::string Name;  // identity; for skins and hammers also the profile key of the unlock flag
  int PoolId = 0;    // pool kind of the model to take from the object pool
  std::vector<AssetRef> Materials;
};
