#pragma once

// How a skin is obtained: bought with gems (or videos) in the shop, or only won through the
// random skin roll.
enum class SkinUnlockTypeTolvik { Gem = 0, Random = 1 };
