#include "Soak.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/World.h"
#include "game/autoplay/AutoPlayerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/PoolableObjectControllerTolvik.h"

namespace app {
namespace {

double ResidentMiB() {
  std::ifstream in("/proc/self/statm");
  long long pages = 0, resident = 0;
  in >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Sample {
  int match = 0, map = 0;
  size_t objects = 0, pooled = 0, lent = 0;
  double rssMiB = 0;
};

struct SoakState {
  int matches = 0;
  int warmup = 0;
  std::vector<Sample> samples;
  std::map<int, size_t> maxObjects;  // per map, during the warm-up
  size_t maxPooled = 0;
  double warmRss = 0;
  double peakRss = 0;
};

}  // namespace

void SetupSoak(eng::World& world, int matches, autoplay::AutoplayOptions& o) {
  o.matches = matches;
  o.cycle = true;
  o.progress = false;
  auto st = std::make_shared<SoakState>();
  st->matches = matches;
  st->warmup = std::min(matches, std::max(SoakWarmupMatches, matches / 5));
  eng::World* w = &world;
  o.onMatchLeft = [st, w](const autoplay::MatchSummary& m) {
    Sample s;
    s.match = int(st->samples.size()) + 1;
    s.map = m.map;
    s.objects = w->objects().size();
    if (auto* pool = PoolManagerTolvik::Ins)
      for (const auto& kind : pool->objectsPool)
        for (auto* obj : kind) {
          ++s.pooled;
          if (obj && obj->gameObject()->activeSelf()) ++s.lent;
        }
    s.rssMiB = ResidentMiB();

    st->peakRss = std::max(st->peakRss, s.rssMiB);
    st->samples.push_back(s);
    std::printf("soak: match %d map %d %s %s  objects %zu  pooled %zu (%zu lent)  rss %.1f MiB\n", s.match, m.map,
                m.hider ? "hider " : "seeker", m.win ? "won " : "lost", s.objects, s.pooled, s.lent, s.rssMiB);
    std::fflush(stdout);
    auto fail = [&](const std::string& why) { w->Quit(eng::ExitCode::Failed, "soak: match " + std::to_string(s.match) + ": " + why); };
    if (s.lent != 0) return fail(std::to_string(s.lent) + " pooled objects still lent out after leaving the match");
    if (s.match <= st->warmup) {
      st->maxObjects[s.map] = std::max(st->maxObjects[s.map], s.objects);
      st->maxPooled = std::max(st->maxPooled, s.pooled);
      if (s.match == st->warmup) st->warmRss = s.rssMiB;
    } else {
      auto it = st->maxObjects.find(s.map);
      if (it != st->maxObjects.end() && s.objects > it->second)
        return fail(std::to_string(s.objects) + " live objects on map " + std::to_string(s.map) + ", more than the " +
                    std::to_string(it->second) + " of the warm-up");
      if (s.pooled > st->maxPooled)
        return fail("the pool holds " + std::to_string(s.pooled) + " instances, more than the " +
                    std::to_string(st->maxPooled) + " of the warm-up");
    }
    if (s.match == st->matches) {
      const double growth = st->warmRss > 0 ? s.rssMiB - st->warmRss : 0;
      std::printf("soak: %d matches, resident memory %.1f MiB after the warm-up of %d, %.1f MiB at the end (%+.1f), "
                  "peak %.1f MiB\n",
                  st->matches, st->warmRss, st->warmup, s.rssMiB, growth, st->peakRss);
      std::fflush(stdout);
      if (growth > SoakRssGrowthMiB)
        return fail("resident memory grew by " + std::to_string(int(growth)) + " MiB after the warm-up (at most " +
                    std::to_string(int(SoakRssGrowthMiB)) + ")");
    }
  };
}

}  // namespace app
