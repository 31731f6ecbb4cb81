#pragma once
// What the game accepts as the player's name. The name is drawn above the player's head in
// every match and written to the profile, so it is one line of visible characters of a
// length that fits the label.
#include <string>
#include <string_view>

namespace PlayerNameTolvik {

// Characters (not bytes) a name may have; the name fields are limited to it too.
inline constexpr int kMaxCharacters = 16;

// The typed text made into a name: broken UTF-8, control and formatting characters (line
// breaks, tabs, zero-width and direction marks, byte-order marks) dropped, runs of spaces
// made one, leading and trailing spaces removed, cut to kMaxCharacters. Empty when nothing
// visible is left; the caller then keeps the old name.
std::string Clean(std::string_view typed);

}  // namespace PlayerNameTolvik
