#pragma once
// One prize of the lucky spin, the daily gift or the progress gift.
#include <optional>
#include <string>

#include "game/data/AssetRef.h"
#include "game/data/PrizeTypeTolvik.h"

struct PrizeDataTolvik {
  AssetRef Icon;  // picture
  PrizeTypeTolvik Type = PrizeTypeTolvik::Coin;
  // Coin / Gem: a decimal amount ("250"); Skin: a hider skin Name; Hammer: a hammer Name.
  std::string Value;

  // The amount of a coin or gem prize; none when Value is not a plain decimal number (the
  // catalogue check refuses such rows, so loaded tables always have one).
  std::optional<int> Amount() const;
};
