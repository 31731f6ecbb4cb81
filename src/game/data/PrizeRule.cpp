/*
 * Picks between a row's two prizes by asking the profile about unlocks; it grants nothing and
 * changes nothing.
 */
#include "game/data/PrizeRule.h"

#include "game/data/DynamicDataManagerTolvik.h"

bool PrizeRule::IsOwned(const PrizeDataTolvik& prize, const DynamicDataManagerTolvik& profile) {
  switch (prize.Type) {
    case PrizeTypeTolvik::Skin: return profile.IsSkinUnlock(prize.Value);
    case PrizeTypeTolvik::Hammer: return profile.IsHammerUnlock(prize.Value);
    default: return false;
  }
}

const PrizeDataTolvik& PrizeRule::Choose(const PrizeDataTolvik& primary, const PrizeDataTolvik& backup,
                                               const DynamicDataManagerTolvik& profile) {
  // The backup is returned without an ownership test, so it may itself be an owned skin.
  return IsOwned(primary, profile) ? backup : primary;
}
