#pragma once
// Kinds of collectible item; one kind is drawn for each match.
#include <string>
#include <vector>

#include "game/data/AssetRef.h"

namespace eng {
class JsonNode;
}

struct CollectItemDataTolvik {
  std::string ItemName;         // shown in the hider's mission text
  AssetRef ItemMesh;      // mesh
  AssetRef ItemMaterial;  // material
};

struct CollectItemDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/CollectItemDatabase";
  std::vector<CollectItemDataTolvik> Data;

  static CollectItemDatabaseTolvik FromJson(const eng::JsonNode& root);
};
