#pragma once
// What one autoplay match came to, as the simulator tabulates it.
#include <cstdint>
#include <optional>
#include <string>

namespace autoplay {

struct MatchSummary {
  int map = 0;
  bool hider = true;
  uint64_t seed = 0;
  bool win = false;
  double playSeconds = 0;       // from the start of the hunt to the end
  double firstKillSeconds = -1; // from the start of the hunt; -1: nobody was found
  int itemsCollected = 0;       // collectible items the hiders took
  int gateEscapes = 0;          // hiders that left through a gate
  int hidersFound = 0;          // hiders killed
  int seekers = 0;              // seekers in the match, the player's side included
  int playerKills = 0;          // seeker matches: the player's own kills
  long long frames = 0;         // frames from the player's set-up to the end
  // Wall-clock cost of those frames in this process (the whole frame: logic, physics,
  // navigation, animation, and drawing when there is a window); not part of the outcome.
  double frameMsMean = 0, frameMsP99 = 0, frameMsMax = 0;
  double wallSeconds = 0;
  double SimulatedPerWallSecond() const { return wallSeconds > 0 ? double(frames) / 60.0 / wallSeconds : 0; }

  // One JSON object on one line (the simulator's --json output and its workers' answer).
  std::string ToJson() const;
  // Reads ToJson's line; nullopt (and *error) when it is not one.
  static std::optional<MatchSummary> FromJson(const std::string& line, std::string* error);
};

}  // namespace autoplay
