// What a frame of a whole match costs headless: game logic, bots, physics and navigation
// (the world's step with the headless platform's present, which draws nothing). Each map
// of the catalogue is played with its row's bot counts raised so that at least
// `--characters` characters (bots plus the player) take part. The player stands still, so
// the bots do all the moving: as a seeker (the default: the match runs until the time is up
// or the bots have found every hider) or, with `--role hider`, disguised from the hunt on
// (the match ends when a seeker finds it).
// Frames are timed one by one from the start of the hunt until the match ends or
// `--frames` have passed; mean, p99 and max per map, and all maps' frames together, both
// wall-clock and this thread's CPU time (`cpu_ms_*`: on a shared machine a frame the
// scheduler interrupted is long on the wall but not in CPU time).
//
//   HS_CONTENT_DIR=content HS_GENERATED_CONTENT_DIR=build/bench/content
//   build/bench/bench/match/bench_match_frames [--characters 22] [--frames 3600] [--map I] [--role seeker|hider]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BotTestSupport.h"
#include "game/characters/bots/HiderBotControllerTolvik.h"
#include "game/characters/bots/SeekerBotControllerTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"

namespace {

struct Figures {
  double mean = 0, p99 = 0, max = 0;
};

Figures Summarise(std::vector<double> ms) {
  Figures f;
  if (ms.empty()) return f;
  for (double v : ms) f.mean += v;
  f.mean /= static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  f.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
  f.max = ms.back();
  return f;
}

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

void PerfControl(const char* command) {
  static const char* fd = std::getenv("HS_PERF_CTL_FD");
  if (!fd) return;
  if (FILE* f = fdopen(dup(std::atoi(fd)), "w")) {
    std::fprintf(f, "%s\n", command);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int characters = 22, frames = 3600, onlyMap = -1;
  Team role = Team::Seeker;
  for (int i = 1; i < argc; ++i) {
    auto next = [&](const char* name) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a number\n", name);
        std::exit(2);
      }
      return std::atoi(argv[++i]);
    };
    if (!std::strcmp(argv[i], "--characters")) characters = next("--characters");
    else if (!std::strcmp(argv[i], "--frames")) frames = next("--frames");
    else if (!std::strcmp(argv[i], "--map")) onlyMap = next("--map");
    else if (!std::strcmp(argv[i], "--role") && i + 1 < argc && !std::strcmp(argv[i + 1], "hider")) role = Team::Hider, ++i;
    else if (!std::strcmp(argv[i], "--role") && i + 1 < argc && !std::strcmp(argv[i + 1], "seeker")) role = Team::Seeker, ++i;
    else {
      std::fprintf(stderr, "usage: %s [--characters N] [--frames N] [--map I] [--role seeker|hider]\n", argv[0]);
      return 2;
    }
  }

  std::vector<double> all, allCpu;
  int maps = 1;
  for (int index = 0; index < maps; ++index) {
    bottest::BotMatch m(1000 + static_cast<uint64_t>(index));
    if (!m.mw().Boot()) {
      std::fprintf(stderr, "the catalogue, profile or pool did not load\n%s", m.LogTail().c_str());
      return 1;
    }
    // The catalogue is shared read-only; this match plays a copy with more bots.
    auto catalogue = std::make_shared<MapDatabaseTolvik>(*StaticDataManagerTolvik::Ins->MapData);
    StaticDataManagerTolvik::Ins->MapData = catalogue;
    auto& rows = catalogue->Data;
    maps = 0;
    for (auto& r : rows) maps += r.NumHider > 0 ? 1 : 0;
    if (onlyMap >= 0 && index != onlyMap) continue;
    MapDataTolvik& row = rows[static_cast<size_t>(index)];
    // Raise the bot counts in the row's proportion until the match has enough characters.
    while (row.NumHider + row.NumSeeker + 1 < characters) {
      if (row.NumSeeker * 3 < row.NumHider) ++row.NumSeeker;
      else ++row.NumHider;
    }
    if (!m.Start(index, role) || !m.UntilHunt()) {
      std::fprintf(stderr, "%s: the match did not start\n%s", row.MapName.c_str(), m.LogTail().c_str());
      return 1;
    }
    if (role == Team::Hider) m.player->Transform();
    GameManagerTolvik* gm = m.gm();
    std::vector<double> ms, cpu;
    ms.reserve(static_cast<size_t>(frames));
    cpu.reserve(static_cast<size_t>(frames));
    // `perf record --control fd:N --delay=-1` with HS_PERF_CTL_FD=N samples the timed frames only.
    PerfControl("enable");
    if (std::getenv("HS_TRACE_LOADS")) std::fprintf(stderr, "bench: the hunt starts, frames are timed\n");
    while (static_cast<int>(ms.size()) < frames && gm->CurState != GameState::End) {
      const double c0 = ThreadCpuMs();
      auto t0 = std::chrono::steady_clock::now();
      m.test().Step(1);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      cpu.push_back(ThreadCpuMs() - c0);
    }
    PerfControl("disable");
    const Figures f = Summarise(ms), c = Summarise(cpu);
    std::printf("RESULT map=%d name=\"%s\" characters=%zu frames=%zu frame_ms_mean=%.4f frame_ms_p99=%.4f frame_ms_max=%.3f"
                " cpu_ms_mean=%.4f cpu_ms_p99=%.4f cpu_ms_max=%.3f hiders_left=%d\n",
                index, row.MapName.c_str(), m.Hiders().size() + m.Seekers().size() + 1, ms.size(), f.mean, f.p99, f.max,
                c.mean, c.p99, c.max, gm->curNumHiders);
    all.insert(all.end(), ms.begin(), ms.end());
    allCpu.insert(allCpu.end(), cpu.begin(), cpu.end());
  }
  const Figures f = Summarise(all), c = Summarise(allCpu);
  std::printf("RESULT all frames=%zu frame_ms_mean=%.4f frame_ms_p99=%.4f frame_ms_max=%.3f cpu_ms_mean=%.4f cpu_ms_p99=%.4f"
              " cpu_ms_max=%.3f\n",
              all.size(), f.mean, f.p99, f.max, c.mean, c.p99, c.max);
  return 0;
}
