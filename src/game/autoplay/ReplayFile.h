#pragma once
// A match replay on disk: the seed, map and side of the match, the game version that
// recorded it, and for every frame from the player's set-up to the end of the match the
// inputs of that frame and a hash of the match state after it. Playing the same inputs
// from the same seed gives the same hashes; the reader tells a damaged, foreign or
// outdated file apart and says which.
//
// Layout (little-endian): "HSREPLAY", u32 format version, u16 length + game version text,
// u64 seed, i32 map, u8 side (0 seeker, 1 hider), u32 frame count, then per frame
// f32 padX, padY, dragX, dragY, u8 buttons, u64 state hash, and last "END!".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/autoplay/AutoplayFrame.h"

namespace autoplay {

inline constexpr uint32_t ReplayFormatVersion = 1;
// Longest game version text and most frames a reader accepts (a 30-minute match at 60 fps
// is 108,000 frames).
inline constexpr size_t MaxVersionLength = 64;
inline constexpr uint32_t MaxReplayFrames = 2'000'000;

struct ReplayFrame {
  AutoplayFrame input;
  uint64_t stateHash = 0;
};

struct Replay {
  std::string gameVersion;
  uint64_t seed = 0;
  int32_t map = 0;
  bool hider = true;
  std::vector<ReplayFrame> frames;
};

std::string EncodeReplay(const Replay& replay);
// Parses `bytes`; on failure returns nullopt and sets *error to one line saying what is
// wrong (not a replay, another format version, cut short, a bad value). `gameVersion`,
// when not empty, must equal the file's.
std::optional<Replay> DecodeReplay(std::string_view bytes, std::string_view gameVersion, std::string* error);

// Files: the errors name the path.
bool WriteReplayFile(const std::string& path, const Replay& replay, std::string* error);
std::optional<Replay> ReadReplayFile(const std::string& path, std::string_view gameVersion, std::string* error);

// This build's game version, as written into replays.
std::string_view GameVersion();

}  // namespace autoplay
