#pragma once

// What a prize gives: an amount of coins or gems, or a skin or hammer by name.
enum class PrizeTypeTolvik { Coin = 0, Gem = 1, Skin = 2, Hammer = 3 };
