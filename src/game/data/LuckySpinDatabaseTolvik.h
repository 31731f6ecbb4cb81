#pragma once
// The lucky-spin wheel (weighted slots) and its bar of milestone prizes.
#include <cstdint>
#include <vector>

#include "game/data/PrizeDataTolvik.h"

namespace eng {
class JsonNode;
}

struct LuckySpinPrizeDataTolvik {
  PrizeDataTolvik PrimaryPrize;
  PrizeDataTolvik BackUpPrize;
  int Percent = 0;  // weight of the slot
};

struct LuckySpinExtraPrizeDataTolvik {
  PrizeDataTolvik PrimaryPrize;
  PrizeDataTolvik BackUpPrize;
  int NumGet = 0;  // spins needed; the last row's value is the length of the bar
};

struct LuckySpinDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/LuckySpinDatabase";
  std::vector<LuckySpinPrizeDataTolvik> NormalPrizeData;  // wheel slots in wheel order
  std::vector<LuckySpinExtraPrizeDataTolvik> ExtraPrizeData;

  // The largest sum of weights a wheel may have: a roll draws among sum + 1 values, and
  // that count must still be an int.
  static constexpr int kMaxTotalPercent = 2147483646;
  // Sum of the slot weights, without overflow; a roll draws an integer in 0 ... this sum,
  // both ends included. The catalogue check keeps it at most kMaxTotalPercent.
  int64_t TotalPercent() const;
  // The slot a draw lands on: the first slot whose running sum of weights is at least the
  // draw. Slots of weight 0 are never chosen, even by a draw of 0. -1 when the wheel has no
  // slot of positive weight.
  int SlotForDraw(int draw) const;

  static LuckySpinDatabaseTolvik FromJson(const eng::JsonNode& root);
};
