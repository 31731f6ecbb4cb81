#pragma once
// The shop's tab and the state of one item in its grids.
enum class ShopType { Skin = 0, Hammer = 1 };

enum class ShopItemState {
  Lock = 0,    // not owned
  Unlock = 1,  // owned
  Used = 2,    // owned and equipped
};
