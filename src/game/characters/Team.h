#pragma once
// The two sides of a match.
enum class Team { Seeker = 0, Hider = 1 };
