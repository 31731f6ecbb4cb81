#pragma once
// Whether a match is being played or has ended.
enum class GameState { Playing = 0, End = 1 };
