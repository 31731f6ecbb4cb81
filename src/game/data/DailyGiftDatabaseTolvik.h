#pragma once
// The daily gift calendar: one row per day, each with one or more prizes.
#include <vector>

#include "game/data/PrizeDataTolvik.h"

namespace eng {
class JsonNode;
}

struct DayPrizeDataTolvik {
  PrizeDataTolvik PrimaryPrize;
  PrizeDataTolvik BackUpPrize;
};

struct DailyPrizeDataTolvik {
  std::vector<DayPrizeDataTolvik> Prize;  // every prize of the day is given
};

struct DailyGiftDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/DailyGiftDatabase";
  std::vector<DailyPrizeDataTolvik> PrizeData;  // in day order

  static DailyGiftDatabaseTolvik FromJson(const eng::JsonNode& root);
};
