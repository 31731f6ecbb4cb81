#pragma once
namespace eng {
class World;
}

// Registers the shop, its grid entries, preview, drag area and scroll arrows, and the
// skin roll popup with its strip.
void RegisterGameUiShopModule(eng::World& world);
