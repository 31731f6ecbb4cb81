#pragma once
// The pool kinds the code takes by number (a kind's id is its position in the pool's list
// of templates). The catalogue names every other kind through its rows' PoolId, and a
// catalogue row must not name one of these as its model.
#include <array>

namespace FixedPoolIds {
inline constexpr int HiderBot = 0;
inline constexpr int SeekerBot = 1;
inline constexpr int RoomObject = 2;
inline constexpr int Shadow = 14;
inline constexpr int PowerUp = 15;
inline constexpr int PickupEffect = 16;
inline constexpr int CollectItem = 18;
inline constexpr int Gate = 19;

// Every fixed kind, ascending.
inline constexpr std::array All{HiderBot, SeekerBot, RoomObject, Shadow, PowerUp, PickupEffect, CollectItem, Gate};
}  // namespace FixedPoolIds
