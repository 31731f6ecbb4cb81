#pragma once
// Helpers shared by the result-screen tests: a booted match world, the screens by name, the
// ad stand-in set to a fixed viewer, the logged events.
#include <string>
#include <vector>

#include "MatchTestSupport.h"
#include "game/data/PrizeDataTolvik.h"
#include "sdk/ads/AdsSimulator.h"

namespace eng {
class GameObject;
}

namespace resultstest {

bool Shown(const eng::GameObject* go);
// Boots and lets the start-up Loading screen run out.
bool BootPastLoading(matchtest::MatchWorld& mw);
// The screen opened under `name`, as its controller type; null when not loaded.
template <class T>
T* ScreenAs(matchtest::MatchWorld& mw, const std::string& name);
// Starts map `mapIndex` with a fixed role and steps into its playing phase.
bool PlayMatch(matchtest::MatchWorld& mw, int mapIndex, Team role);
// Adds the ad manager with a stand-in SDK whose rewarded videos all fill and play 1 s to
// `viewer`, and steps until a rewarded video is ready.
bool AddAds(matchtest::MatchWorld& mw, sdk::ads::Viewer viewer);
// Logged analytics lines ("LogEvent <name> ...") that start with `prefix`.
std::vector<std::string> EventsStartingWith(matchtest::MatchWorld& mw, const std::string& prefix);
PrizeDataTolvik Prize(PrizeTypeTolvik type, std::string value, std::string icon = {});

}  // namespace resultstest

#include "ResultsTestSupport.inl"
