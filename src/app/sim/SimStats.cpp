/*
 * Condenses finished matches into one row per map and side, and prints the rows as a text table or
 * as JSON. Tabulate does the arithmetic and calls WilsonInterval for the range around each win
 * rate; the two formatters only present its rows. A first kill time of -1 means there was none,
 * and both sides of the code depend on that.
 */
#include "SimStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace app::sim {

// The Wilson score interval at 95 %, as fractions. 5 wins in 10 give about 0.24 to 0.76. With 0
// wins in 10 it gives about 0 to 0.28, where the simple normal formula would have no width. No
// matches at all give the whole range, 0 to 1.
std::pair<double, double> WilsonInterval(long long wins, long long n) {
  if (n <= 0) return {0, 1};
  const double z = 1.96, p = double(wins) / double(n), nn = double(n);
  const double denom = 1 + z * z / nn;
  const double centre = (p + z * z / (2 * nn)) / denom;
  const double half = z * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn)) / denom;
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<CellStats> Tabulate(const std::vector<autoplay::MatchSummary>& matches) {
  struct Sum {
    CellStats c;
    long long kills = 0;
    double killSum = 0, foundSum = 0;
    std::vector<double> rates;
  };
  // The ordered key decides the row order: by map, hider before seeker.
  std::map<std::pair<int, int>, Sum> cells;  // (map, 0 hider / 1 seeker)
  for (const auto& m : matches) {
    Sum& s = cells[{m.map, m.hider ? 0 : 1}];
    s.c.map = m.map;
    s.c.hider = m.hider;
    ++s.c.matches;
    s.c.wins += m.win ? 1 : 0;
    // The mean fields hold running sums during this loop and become means only when divided in the
    // second one.
    s.c.meanPlaySeconds += m.playSeconds;
    s.c.meanItems += m.itemsCollected;
    s.c.meanGateEscapes += m.gateEscapes;
    // Matches without a kill are left out of both sum and count: times of 20, -1 and 40 average to
    // 30.
    if (m.firstKillSeconds >= 0) ++s.kills, s.killSum += m.firstKillSeconds;
    // Three hiders found by two seekers add 1.5. A match without seekers adds nothing but still
    // counts in the divisor.
    if (m.seekers > 0) s.foundSum += double(m.hidersFound) / double(m.seekers);
    s.c.frameMsMean += m.frameMsMean;
    // Keeps the worst match's value, since percentiles of separate matches cannot be averaged into
    // one.
    s.c.frameMsP99 = std::max(s.c.frameMsP99, m.frameMsP99);
    s.rates.push_back(m.SimulatedPerWallSecond());
  }
  std::vector<CellStats> out;
  for (auto& [key, s] : cells) {
    CellStats c = s.c;
    const double n = double(c.matches);
    c.meanPlaySeconds /= n;
    c.meanItems /= n;
    c.meanGateEscapes /= n;
    c.frameMsMean /= n;
    std::sort(s.rates.begin(), s.rates.end());
    // A cell exists only once a match has been added, so rates is not empty. For an even count
    // this takes the upper middle value: of 10, 20, 30 and 40 it picks 30.
    c.simPerWallMedian = s.rates[s.rates.size() / 2];
    c.foundPerSeeker = s.foundSum / n;
    c.meanFirstKillSeconds = s.kills ? s.killSum / double(s.kills) : -1;
    std::tie(c.winLow, c.winHigh) = WilsonInterval(c.wins, c.matches);
    out.push_back(c);
  }
  return out;
}

std::string FormatTable(const std::vector<CellStats>& cells, const std::map<int, std::string>& names) {
  std::string out;
  char line[256];
  // The map column fits the longest name (a player's map is named with the one it stands
  // in for), up to 40 characters.
  int width = 18;
  // The width stays between 18 and 40: a longest name of 25 gives 25, one of 60 gives 40.
  for (const auto& [id, n] : names) width = std::max(width, std::min(40, static_cast<int>(n.size())));
  std::snprintf(line, sizeof line, "%-*s %-6s %7s %6s %15s %8s %10s %6s %6s %8s\n", width, "map", "side", "matches", "win",
                "95 % interval", "length", "1st kill", "items", "gates", "found/sk");
  out += line;
  for (const CellStats& c : cells) {
    auto it = names.find(c.map);
    const std::string name = it != names.end() ? it->second : "map " + std::to_string(c.map);
    char kill[16];
    if (c.meanFirstKillSeconds < 0) std::snprintf(kill, sizeof kill, "-");
    else std::snprintf(kill, sizeof kill, "%.1f s", c.meanFirstKillSeconds);
    // Width is passed twice, as padding and as a cut, so a name over the limit cannot push the
    // other columns aside.
    std::snprintf(line, sizeof line, "%-*.*s %-6s %7lld %5.1f%% %6.1f–%5.1f %% %6.1f s %10s %6.2f %6.2f %8.2f\n",
                  width, width, name.c_str(), c.hider ? "hider" : "seeker", c.matches, 100 * c.winRate(), 100 * c.winLow,
                  100 * c.winHigh, c.meanPlaySeconds, kill, c.meanItems, c.meanGateEscapes, c.foundPerSeeker);
    out += line;
  }
  return out;
}

// Gives one line of JSON per cell. Rates stay fractions here, unlike the table's percentages, and
// a missing first kill stays -1.
std::string CellJson(const CellStats& c) {
  nlohmann::json j = {{"cell", {{"map", c.map}, {"role", c.hider ? "hider" : "seeker"}}},
                      {"matches", c.matches},
                      {"wins", c.wins},
                      {"winRate", c.winRate()},
                      {"winLow", c.winLow},
                      {"winHigh", c.winHigh},
                      {"meanPlaySeconds", c.meanPlaySeconds},
                      {"meanFirstKillSeconds", c.meanFirstKillSeconds},
                      {"meanItems", c.meanItems},
                      {"meanGateEscapes", c.meanGateEscapes},
                      {"foundPerSeeker", c.foundPerSeeker},
                      {"frameMsMean", c.frameMsMean},
                      {"frameMsP99", c.frameMsP99},
                      {"simPerWallMedian", c.simPerWallMedian}};
  return j.dump();
}

}  // namespace app::sim
