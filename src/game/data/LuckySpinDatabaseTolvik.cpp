#include "game/data/LuckySpinDatabaseTolvik.h"

int64_t LuckySpinDatabaseTolvik::TotalPercent() const {
  int64_t sum = 0;
  for (const auto& slot : NormalPrizeData) sum += slot.Percent;
  return sum;
}

int LuckySpinDatabaseTolvik::SlotForDraw(int draw) const {
  int64_t running = 0;
  int lastPositive = -1;
  for (size_t i = 0; i < NormalPrizeData.size(); ++i) {
    int w = NormalPrizeData[i].Percent;
    if (w <= 0) continue;  // a slot of weight 0 must never win, not even on a draw of 0
    running += w;
    lastPositive = static_cast<int>(i);
    if (running >= draw) return lastPositive;
  }
  // A draw above the total (only possible when the caller's range is wrong) keeps to the wheel.
  return lastPositive;
}
