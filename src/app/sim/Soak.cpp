#include "Soak.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/api/SoundManager.h"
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

// A sound source of the sound manager: an object of its own, moved under whatever played.
bool IsSoundSource(const eng::GameObject* g) {
  return g->transform()->childCount() == 0 && g->GetComponent<eng::AudioSource>() != nullptr;
}

// Objects in `t`'s subtree, itself included, sound sources left out.
size_t SubtreeSize(const eng::Transform* t) {
  size_t n = IsSoundSource(t->gameObject()) ? 0 : 1;
  for (const eng::Transform* c : t->children()) n += SubtreeSize(c);
  return n;
}

struct Sample {
  int match = 0, map = 0;
  size_t objects = 0;      // live objects outside the pool's instances and the sound sources
  size_t pooled = 0, lent = 0;
  size_t sources = 0, sounding = 0;  // sound sources, and those still playing or paused
  std::string soundingNames;          // what those still sounding play, for the log
  std::string music;                  // the music playing at Home after the match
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
    // The sound manager keeps its sources the same way (one more whenever every one is
    // busy), hung under whatever played last: counted apart, with those still sounding.
    // The music plays on the manager's own object, which is counted with the others (it
    // holds effect sources now and then, so it is not one of them): what it plays is shown.
    size_t others = 0;
    const auto* sound = API::Sound::SoundManager::Ins;
    const eng::AudioSource* music = sound ? sound->musicSource : nullptr;
    s.music = music && music->isPlaying() && music->clip() ? music->clip()->name : std::string("none");
    for (auto* g : w->objects()) {
      if (!IsSoundSource(g) || (sound && g == sound->gameObject())) {
        ++others;
        continue;
      }
      auto* src = g->GetComponent<eng::AudioSource>();
      ++s.sources;
      if (src->isPlaying() || src->isPaused()) {
        ++s.sounding;
        if (!s.soundingNames.empty()) s.soundingNames += ", ";
        s.soundingNames += (src->clip() ? src->clip()->name : std::string("no clip")) +
                           (src->isPaused() ? " (paused" : " (playing") + (src->loop() ? ", looping)" : ")");
      }
    }
    s.objects = others - std::min(others, pooledObjects);
    s.rssMiB = ResidentMiB();

    st->peakRss = std::max(st->peakRss, s.rssMiB);
    st->samples.push_back(s);
    std::printf("soak: match %d map %d %s %s  objects %zu  pooled %zu (%zu lent)  sound sources %zu (%zu sounding%s%s)  music %s  rss "
                "%.1f MiB\n",
                s.match, m.map, m.hider ? "hider " : "seeker", m.win ? "won " : "lost", s.objects, s.pooled, s.lent,
                s.sources, s.sounding, s.soundingNames.empty() ? "" : ": ", s.soundingNames.c_str(), s.music.c_str(), s.rssMiB);
    std::fflush(stdout);
    auto fail = [&](const std::string& why) { w->Quit(eng::ExitCode::Failed, "soak: match " + std::to_string(s.match) + ": " + why); };
    if (s.lent != 0) return fail(std::to_string(s.lent) + " pooled objects still lent out after leaving the match");
    // Home plays nothing but its music: an effect still sounding is one the match left on.
    if (s.sounding != 0) return fail("sound effects still playing or paused after leaving the match: " + s.soundingNames);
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
