/*
 * Declares the seeker skin row, an animated-skin row extended with a theme family, and the table
 * of such rows that is built from a JSON node.
 */
#pragma once
// Seeker skins, parallel to the hider skin table.
#include <vector>

#include "game/data/AnimSkinDataTolvik.h"
#include "game/data/SkinTypeTolvik.h"

namespace eng {
class JsonNode;
}

struct SeekerSkinDataTolvik : AnimSkinDataTolvik {
  SkinTypeTolvik Type = SkinTypeTolvik::Among;
};

struct SeekerSkinDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/SeekerSkinDatabase";
  std::vector<SeekerSkinDataTolvik> Data;

  static SeekerSkinDatabaseTolvik FromJson(const eng::JsonNode& root);
};
