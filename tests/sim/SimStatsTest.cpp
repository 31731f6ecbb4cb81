// The simulator's table: the win-rate interval, and matches grouped by map and side with
// their means.
#include <gtest/gtest.h>

#include "SimStats.h"

using namespace app::sim;

namespace {

// The bounds are rounded to four decimals, hence the 5e-4 tolerance. The cases include both
// extremes, where the interval must stop at 0 or 1 while its other end stays open: one win in one
// match only shows a rate above 1 / (1 + 1.96²) = 0.2065.
TEST(SimStats, WilsonIntervalAtKnownPoints) {
  struct Case { long long wins, n; double lo, hi; };
  // Reference values of the Wilson score interval at z = 1.96.
  for (const Case& c : {Case{50, 100, 0.4038, 0.5962}, Case{0, 20, 0.0, 0.1611}, Case{20, 20, 0.8389, 1.0},
                        Case{170, 200, 0.7944, 0.8927}, Case{1, 1, 0.2065, 1.0}}) {
    auto [lo, hi] = WilsonInterval(c.wins, c.n);
    EXPECT_NEAR(lo, c.lo, 5e-4) << c.wins << "/" << c.n;
    EXPECT_NEAR(hi, c.hi, 5e-4) << c.wins << "/" << c.n;
  }
  // With no matches there is nothing to divide by, so the answer is the whole range, compared
  // exactly.
  EXPECT_EQ(WilsonInterval(0, 0), std::make_pair(0.0, 1.0));
}

// A kill time of -1 stands for a match without a kill. The gate escape is 1 only for a hider who
// won.
autoplay::MatchSummary Match(int map, bool hider, bool win, double play, double kill, int found, int seekers) {
  autoplay::MatchSummary m;
  m.map = map;
  m.hider = hider;
  m.win = win;
  m.playSeconds = play;
  m.firstKillSeconds = kill;
  m.hidersFound = found;
  m.seekers = seekers;
  m.itemsCollected = hider ? 4 : 2;
  m.gateEscapes = win && hider ? 1 : 0;
  return m;
}

TEST(SimStats, GroupsByMapAndSideWithTheirMeans) {
  // The input is out of order on purpose: cells must come back by map, and within map 1 the hider
  // side first.
  const auto cells = Tabulate({Match(1, false, true, 60, 10, 4, 2), Match(0, true, true, 90, -1, 0, 2),
                               Match(1, false, false, 120, 30, 2, 2), Match(0, true, false, 30, 5, 3, 3),
                               Match(1, true, true, 50, -1, 0, 2)});
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].map, 0);
  EXPECT_TRUE(cells[0].hider);
  EXPECT_EQ(cells[0].matches, 2);
  EXPECT_EQ(cells[0].wins, 1);
  EXPECT_DOUBLE_EQ(cells[0].meanPlaySeconds, 60);
  EXPECT_DOUBLE_EQ(cells[0].meanFirstKillSeconds, 5) << "only matches with a kill count";
  // A mean of per-match ratios: (0/2 + 3/3) / 2 = 0.5, whereas pooling the totals would give 3/5.
  EXPECT_DOUBLE_EQ(cells[0].foundPerSeeker, 0.5);
  EXPECT_DOUBLE_EQ(cells[0].meanGateEscapes, 0.5);
  EXPECT_EQ(cells[1].map, 1);
  EXPECT_TRUE(cells[1].hider);
  EXPECT_DOUBLE_EQ(cells[1].meanFirstKillSeconds, -1) << "no match had a kill";
  EXPECT_FALSE(cells[2].hider);
  EXPECT_DOUBLE_EQ(cells[2].winRate(), 0.5);
  EXPECT_DOUBLE_EQ(cells[2].meanFirstKillSeconds, 20);
  EXPECT_DOUBLE_EQ(cells[2].foundPerSeeker, 1.5);
  // Map 1 is left out of the names, so its row must fall back to its number.
  const std::string table = FormatTable(cells, {{0, "Cozy House"}});
  EXPECT_NE(table.find("Cozy House"), std::string::npos) << table;
  EXPECT_NE(table.find("map 1"), std::string::npos) << table;
}

TEST(SimStats, AMatchSummaryReadsBackFromItsLine) {
  auto m = Match(2, false, true, 75.5, 12.25, 3, 2);
  // Needs more than 32 bits, so a reader that narrows the seed would change the line.
  m.seed = 1ull << 40;
  m.playerKills = 3;
  m.frames = 5000;
  std::string error;
  auto back = autoplay::MatchSummary::FromJson(m.ToJson(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->ToJson(), m.ToJson());
  EXPECT_FALSE(autoplay::MatchSummary::FromJson("{\"map\": 1}", &error));
  EXPECT_NE(error.find("missing or wrong field"), std::string::npos) << error;
  EXPECT_FALSE(autoplay::MatchSummary::FromJson("progress 50%", &error));
}

}  // namespace
