#include "AutoplayRun.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "Soak.h"
#include "game/autoplay/AutoPlayerTolvik.h"

namespace fs = std::filesystem;

namespace app {

std::unique_ptr<TempDataDir> TempDataDir::Make(std::string* error) {
  // The profile of an autoplay run is scratch: in memory (/dev/shm) where there is one, so
  // that its writes cost no disk syncs, unless TMPDIR says otherwise.
  std::error_code ec;
  fs::path base;
  if (const char* t = std::getenv("TMPDIR"); t && *t) base = t;
  else if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  else base = fs::temp_directory_path(ec);
  if (base.empty()) base = "/tmp";
  std::string templ = (base / "hideseek-autoplay-XXXXXX").string();
  if (!mkdtemp(templ.data())) {
    *error = "cannot make a temporary data folder under " + base.string();
    return nullptr;
  }
  auto d = std::unique_ptr<TempDataDir>(new TempDataDir);
  d->path_ = templ;
  return d;
}

TempDataDir::~TempDataDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

bool PrepareAutoplay(AppOptions& o, AutoplayRun& run, std::string* error) {
  if (!o.replayPath.empty()) {
    run.replay = autoplay::ReadReplayFile(o.replayPath, autoplay::GameVersion(), error);
    if (!run.replay) return false;
    o.map = run.replay->map;
    o.seeker = !run.replay->hider;
    o.seed = run.replay->seed;
    o.seedGiven = true;
  } else if (!o.seedGiven) {
    // A recorded or simulated match needs its seed; a plain autoplay run gets one too, so
    // that its result line can say which match it was.
    o.seed = static_cast<uint64_t>(std::random_device{}()) & ((1ull << 31) - 1);
    o.seedGiven = true;
  }
  if (o.dataDir.empty()) {
    run.tempData = TempDataDir::Make(error);
    if (!run.tempData) return false;
    o.dataDir = run.tempData->path().string();
  }
  return true;
}

void StartAutoplayRun(eng::World& world, const AppOptions& o, AutoplayRun& run) {
  autoplay::AutoplayOptions a;
  a.map = o.map < 0 ? 0 : o.map;
  a.hider = !o.seeker;
  a.seed = o.seed;
  a.json = o.json;
  a.progress = !o.json;
  a.recordPath = o.recordPath;
  a.tracePath = o.replayTrace;
  a.replay = std::move(run.replay);
  // In a window the result stays up for a moment before the run ends.
  a.endWaitSeconds = o.headless ? 0 : 4;
  if (o.soak > 0) {
    // The next match begins as a person's would, a moment after the result showed.
    a.endWaitSeconds = 1;
    a.homeWaitSeconds = 3;
    a.map = o.map < 0 ? 0 : o.map;
    SetupSoak(world, o.soak, a);
  }
  autoplay::StartAutoplay(world, std::move(a));
}

void StartAutoplayMatches(eng::World& world, const AppOptions& o) {
  autoplay::AutoplayOptions a;
  a.seed = o.seed;
  a.everyMatch = true;
  a.quitAtEnd = false;
  autoplay::StartAutoplay(world, std::move(a));
}

std::function<void(eng::World&)> ScreenshotEvery(eng::Platform& platform, double every, fs::path dir,
                                                 std::function<void(eng::World&)> next) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  auto due = std::make_shared<double>(every);
  auto n = std::make_shared<int>(0);
  return [&platform, every, dir, next, due, n](eng::World& w) {
    if (w.time().unscaledTime >= *due) {
      *due += every;
      char name[32];
      std::snprintf(name, sizeof name, "shot_%04d.png", (*n)++);
      std::string error;
      if (!platform.SaveScreenshot((dir / name).string(), &error)) w.log().Error("screenshot: " + error);
    }
    if (next) next(w);
  };
}

}  // namespace app
