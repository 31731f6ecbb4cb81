#pragma once
// The rule every prize table shares: a row's primary prize is given unless it is a skin or a
// hammer the player already owns; then its backup prize is given instead. Coin and gem
// primaries are always given.
#include "game/data/PrizeDataTolvik.h"

class DynamicDataManagerTolvik;

class PrizeRule {
 public:
  // True for a skin or hammer prize that the profile already owns.
  static bool IsOwned(const PrizeDataTolvik& prize, const DynamicDataManagerTolvik& profile);
  static const PrizeDataTolvik& Choose(const PrizeDataTolvik& primary, const PrizeDataTolvik& backup,
                                       const DynamicDataManagerTolvik& profile);
};
