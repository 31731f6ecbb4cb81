#pragma once
// Hammer skins. The file is "Data/HammerDatabase", without the word Skin.
#include <string>
#include <vector>

#include "game/data/AssetRef.h"

namespace eng {
class JsonNode;
}

struct HammerSkinDataTolvik {
  std::string Name;  // identity and profile key of the unlock flag
  int Price = 0;     // gems
  int VideoPrice = 0;
  AssetRef ShopIcon;  // picture
  int ObjectId = 0;         // hammer variant shown on the character model
};

struct HammerSkinDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/HammerDatabase";
  std::vector<HammerSkinDataTolvik> Data;

  static HammerSkinDatabaseTolvik FromJson(const eng::JsonNode& root);
};
