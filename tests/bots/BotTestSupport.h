#pragma once
// A headless match with the shipped bots: the match world of the match tests, but with the
// pool templates the game ships (hider and seeker bots, room objects, models) and the real
// player character in place of the recording stand-in. Helpers read the bots of the match
// and the hiding spots of its map.
#include <set>
#include <utility>
#include <vector>

#include "MatchTestSupport.h"

class HiderBotControllerTolvik;
class SeekerBotControllerTolvik;
class PlayerControllerTolvik;

namespace bottest {

// Map rows of the catalogue.
inline constexpr int kHouse = 0;

class BotMatch {
 public:
  explicit BotMatch(uint64_t seed = 1, int tutorialStep = 0);
  matchtest::MatchWorld& mw() { return mw_; }
  eng::World& world() { return mw_.world(); }
  eng::test::TestWorld& test() { return mw_.test(); }
  GameManagerTolvik* gm() const { return mw_.gm; }
  MapControllerTolvik* map() const { return mw_.map(); }
  PlayerControllerTolvik* player = nullptr;

  // Starts map row `mapIndex` with the player in `role` and steps until every bot spawned.
  bool Start(int mapIndex, Team role);
  // Steps until the hunt has begun.
  bool UntilHunt(double maxSeconds = 20);
  std::vector<HiderBotControllerTolvik*> Hiders() const;
  std::vector<SeekerBotControllerTolvik*> Seekers() const;

  // Every (room id, spot id) of the map free now, and those reserved by living hider bots at
  // their spots. A spot is lost when it is in neither and no room object stands on it.
  std::multiset<std::pair<int, int>> FreeSpots() const;
  std::multiset<std::pair<int, int>> ReservedSpots() const;
  // The last lines of the world's log, for failure messages.
  std::string LogTail(size_t lines = 40) const;

 private:
  matchtest::MatchWorld mw_;
};

}  // namespace bottest
