#pragma once
// The progress gift sequence filled by wins; only skins and hammers not yet owned are offered.
#include <vector>

#include "game/data/PrizeDataTolvik.h"

namespace eng {
class JsonNode;
}

struct ProgressGiftPrizeDataTolvik {
  PrizeDataTolvik PrimaryPrize;
};

struct ProgressGiftDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/ProgressGiftDatabase";
  std::vector<ProgressGiftPrizeDataTolvik> PrizeData;

  static ProgressGiftDatabaseTolvik FromJson(const eng::JsonNode& root);
};
