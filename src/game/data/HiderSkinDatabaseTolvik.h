#pragma once
// Hider skins. Row i is the same skin (same Name) as row i of the seeker skin table; row 26
// is the special hider's own model.
#include <vector>

#include "game/data/AnimSkinDataTolvik.h"
#include "game/data/SkinTypeTolvik.h"

namespace eng {
class JsonNode;
}

struct HiderSkinDataTolvik : AnimSkinDataTolvik {
  SkinTypeTolvik Type = SkinTypeTolvik::Among;
};

struct HiderSkinDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/HiderSkinDatabase";
  // The row that carries the special ("baby") hider's model.
  static constexpr int SpecialHiderRow = 26;
  std::vector<HiderSkinDataTolvik> Data;

  static HiderSkinDatabaseTolvik FromJson(const eng::JsonNode& root);
};
