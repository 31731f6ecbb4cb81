#include "Soak.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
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

// Objects in `t`'s subtree, itself included.
size_t SubtreeSize(const eng::Transform* t) {
  size_t n = 1;
  for (const eng::Transform* c : t->children()) n += SubtreeSize(c);
  return n;
}

struct Sample {
  int match = 0, map = 0;
  size_t objects = 0;      // live objects outside the pool's instances
  size_t pooled = 0, lent = 0;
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
    // The pool makes an instance whenever a match needs one more than it has (and keeps
    // it): its objects are not counted with the rest, and its size is reported.
    size_t pooledObjects = 0;
    if (auto* pool = PoolManagerTolvik::Ins)
      for (const auto& kind : pool->objectsPool)
        for (auto* obj : kind) {
          if (!obj) continue;
          ++s.pooled;
          pooledObjects += SubtreeSize(obj->transform());
          if (obj->gameObject()->activeSelf()) ++s.lent;
        }
    s.objects = w->objects().size() - std::min(w->objects().size(), pooledObjects);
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

    }
    if (s.match == st->matches) {
      const double growth = st->warmRss > 0 ? s.rssMiB - st->warmRss : 0;
      std::printf("soak: %d matches, resident memory %.1f MiB after the warm-up of %d, %.1f MiB at the end (%+.1f), "
                  "peak %.1f MiB; pool %zu instances after the warm-up, %zu at the end\n",
                  st->matches, st->warmRss, st->warmup, s.rssMiB, growth, st->peakRss, st->maxPooled, s.pooled);
      std::fflush(stdout);
      if (growth > SoakRssGrowthMiB)
        return fail("resident memory grew by " + std::to_string(int(growth)) + " MiB after the warm-up (at most " +
                    std::to_string(int(SoakRssGrowthMiB)) + ")");
    }
  };
}

}  // namespace app
