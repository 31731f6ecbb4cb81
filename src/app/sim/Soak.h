#pragma once
// --soak N: N autoplay matches one after another in this one process, round every playable
// map, hider then seeker, each left the way the result popup's home button leaves it. After
// every match (back at Home) it samples the live objects, the pool's instances and how many
// of them are still lent out, and the resident memory, and prints one line. At the end:
//
// - every pooled instance is back in the pool after every match (none lent out);
// - after the warm-up (the first max(SoakWarmupMatches, N / 5) matches) no map's count of
//   live objects outside the pool exceeds the most seen for it during the warm-up: a match
//   leaves nothing behind. The pool itself may grow (it makes an instance whenever a match
//   needs one more than it has, and keeps it); its size after the warm-up and at the end
//   are reported;
// - resident memory at the end exceeds that after the warm-up by at most SoakRssGrowthMiB.
//
// A broken rule quits with ExitCode::Failed naming the match and the figure. Under ASan the
// leak check at exit and the sanitizers' reports come on top (scripts/reliability soak).
#include <memory>
#include <string>

namespace autoplay {
struct AutoplayOptions;
}
namespace eng {
class World;
}

namespace app {

inline constexpr double SoakRssGrowthMiB = 32;
// Two rounds of five maps and two sides: the screens, sound sources and pool instances a
// game makes on first use are all there by then.
inline constexpr int SoakWarmupMatches = 20;

// Sets `options` up for the soak (matches, cycling, the sampling after each match).
void SetupSoak(eng::World& world, int matches, autoplay::AutoplayOptions& options);

}  // namespace app
