#pragma once
// The command line's autoplay runs (--autoplay, --record, --replay, --screenshot-every):
// what main does before the world exists and once the main scene is loaded.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppOptions.h"
#include "game/autoplay/ReplayFile.h"

namespace eng {
class World;
class Platform;
}  // namespace eng

namespace app {

// A folder made for this run and removed with everything in it when this goes away.
class TempDataDir {
 public:
  static std::unique_ptr<TempDataDir> Make(std::string* error);
  ~TempDataDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct AutoplayRun {
  std::optional<autoplay::Replay> replay;
  std::unique_ptr<TempDataDir> tempData;
};

// Before the world: reads the replay (its map, side and seed replace the options') and,
// when no --data-dir was given, makes a fresh data folder so that the match starts from a
// new profile (the same one every time). False with *error on a bad replay.
bool PrepareAutoplay(AppOptions& options, AutoplayRun& run, std::string* error);

// Once the main scene is loaded: starts the autoplay match.
void StartAutoplayRun(eng::World& world, const AppOptions& options, AutoplayRun& run);

// An onFrame step that writes a screenshot into `dir` every `every` seconds of play
// (shot_0000.png, shot_0001.png, …) and then calls `next` when set.
std::function<void(eng::World&)> ScreenshotEvery(eng::Platform& platform, double every, std::filesystem::path dir,
                                                 std::function<void(eng::World&)> next);

}  // namespace app
