#pragma once
// The simulator's arithmetic: matches grouped by map and side, each group's win rate with
// its 95 % interval and the means of the table.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/autoplay/MatchSummary.h"

namespace app::sim {

// The Wilson score interval of `wins` out of `n` at 95 % (z = 1.96); {0, 1} for n = 0.
std::pair<double, double> WilsonInterval(long long wins, long long n);

struct CellStats {
  int map = 0;
  bool hider = true;
  long long matches = 0, wins = 0;
  double winLow = 0, winHigh = 1;
  double meanPlaySeconds = 0;
  double meanFirstKillSeconds = -1;  // over the matches with a kill; -1: none had one
  double meanItems = 0, meanGateEscapes = 0;
  double foundPerSeeker = 0;         // hiders found per seeker, per match
  double frameMsMean = 0;            // mean of the matches' mean frame times
  double frameMsP99 = 0;             // the highest of the matches' p99 frame times
  double simPerWallMedian = 0;       // one match's simulated seconds per wall second, median
  double winRate() const { return matches ? double(wins) / double(matches) : 0; }
};

// One cell per (map, side) present, ordered by map, then hider before seeker.
std::vector<CellStats> Tabulate(const std::vector<autoplay::MatchSummary>& matches);

// The table for people: one row per cell, `names` giving the map names (missing: "map N").
std::string FormatTable(const std::vector<CellStats>& cells, const std::map<int, std::string>& names);
// One JSON line per cell.
std::string CellJson(const CellStats& c);

}  // namespace app::sim
