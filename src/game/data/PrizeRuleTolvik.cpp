/*
 * Answers which of two prizes applies, reading the profile's unlock flags by the name held in the
 * prize's Value.
 */
#include "game/data/PrizeRuleTolvik.h"

#include "game/data/DynamicDataManagerTolvik.h"

bool PrizeRuleTolvik::IsOwned(const PrizeDataTolvik& prize, const DynamicDataManagerTolvik& profile) {
  switch (prize.Type) {
    case PrizeTypeTolvik::Skin: return profile.IsSkinUnlock(prize.Value);
    case PrizeTypeTolvik::Hammer: return profile.IsHammerUnlock(prize.Value);
    default: return false;
  }
}

// The result refers to one of the two arguments, not a copy, so both prizes must outlive its use.
const PrizeDataTolvik& PrizeRuleTolvik::Choose(const PrizeDataTolvik& primary, const PrizeDataTolvik& backup,
                                               const DynamicDataManagerTolvik& profile) {
  return IsOwned(primary, profile) ? backup : primary;
}
