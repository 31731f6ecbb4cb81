#pragma once

// The currency that unlocks a map or an item.
enum class CurrencyTolvik { Coin = 0, Gem = 1, Ads = 2 };
