// hideseek: boots the host, adds the engine and game modules, opens the main scene and runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "AppOptions.h"
#include "Modules.h"
#include "engine/core/Loop.h"
#include "engine/core/Platform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#if HS_HAVE_UI
#include "engine/ui/UiDriver.h"
#endif
#if HS_HAVE_GAME_MATCH
#include "game/match/GameMatchControllerModule.h"
#endif

namespace fs = std::filesystem;

namespace {

// Content next to the executable's build folder first (generated assets), then the source
// tree's content folder.
std::vector<fs::path> FindContentRoots() {
  std::vector<fs::path> roots;
  if (const char* g = std::getenv("HS_GENERATED_CONTENT_DIR")) roots.emplace_back(g);
#ifdef HS_GENERATED_CONTENT_DIR_DEFAULT
  roots.emplace_back(HS_GENERATED_CONTENT_DIR_DEFAULT);
#endif
  if (const char* c = std::getenv("HS_CONTENT_DIR")) roots.emplace_back(c);
#ifdef HS_CONTENT_DIR_DEFAULT
  roots.emplace_back(HS_CONTENT_DIR_DEFAULT);
#endif
  return roots;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = app::ParseOptions(args, &error);
  if (!parsed) {
    std::fprintf(stderr, "hideseek: %s\n", error.c_str());
    return 2;
  }
  app::AppOptions opt = *parsed;
  if (opt.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }

  eng::PlatformOptions popts;
  popts.width = opt.width;
  popts.height = opt.height;
  popts.fullscreen = opt.fullscreen;
  popts.mute = opt.mute;
  std::unique_ptr<eng::Platform> platform;
  if (!opt.headless) {
    platform = app::CreateWindowedPlatform(popts, &error);
    if (!platform) {
      std::fprintf(stderr, "hideseek: no window (%s); running headless\n", error.c_str());
      opt.headless = true;
    }
  }
  if (!platform) platform = std::make_unique<eng::HeadlessPlatform>(eng::Vector2(float(opt.width), float(opt.height)));

  eng::WorldConfig cfg;
  cfg.dataDir = opt.dataDir.empty() ? fs::path(app::DefaultDataDir()) : fs::path(opt.dataDir);
  cfg.contentRoots = FindContentRoots();
  cfg.seed = opt.seedGiven ? opt.seed
                           : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  eng::World world(cfg, *platform);
  world.log().SetEnabled(opt.debugLog);
  try {
    app::RegisterModules(world, opt);
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "hideseek: the modules do not start: %s\n", e.what());
    return 1;
  }

  if (!world.scenes().LoadBuildList()) {
    std::fprintf(stderr, "hideseek: the scene list (content/Scenes/BuildList.json) is missing or broken\n");
    return 1;
  }
  if (!opt.scene.empty()) {
    world.scenes().SetBuildList({opt.scene});
  }
  if (!world.scenes().LoadScene(0)) {
    std::fprintf(stderr, "hideseek: the first scene could not be loaded (see the log above)\n");
    return 1;
  }

  if (opt.map >= 0) {
#if HS_HAVE_GAME_MATCH
    StartMatchWhenReady(world, opt.map, opt.seeker ? Team::Seeker : Team::Hider);
#else
    std::fprintf(stderr, "hideseek: this build has no match module, so --map cannot start a match\n");
    return 2;
#endif
  }

  eng::LoopOptions loop;
  loop.maxFrames = opt.frames;
  loop.maxSeconds = opt.seconds;
  loop.screenshotPath = opt.screenshot;
#if HS_HAVE_UI
  eng::UiDriver driver(world);
  if (!opt.script.empty()) {
    if (!driver.LoadFile(opt.script, &error)) {
      std::fprintf(stderr, "hideseek: %s\n", error.c_str());
      return 2;
    }
    loop.onFrame = [&driver](eng::World& w) {
      if (driver.Tick() != eng::UiDriver::Status::Running) w.Quit();
    };
  }
#else
  if (!opt.script.empty()) {
    std::fprintf(stderr, "hideseek: this build has no UI module, so --script cannot run\n");
    return 2;
  }
#endif
  if (opt.headless && opt.frames < 0 && opt.seconds < 0 && opt.script.empty())
    world.log().Info("headless run with no --frames or --seconds: runs until the game quits (Ctrl+C to stop)");
  int rc = eng::RunLoop(world, *platform, loop);
#if HS_HAVE_UI
  if (!opt.script.empty() && driver.status() != eng::UiDriver::Status::Passed) {
    std::fprintf(stderr, "hideseek: script failed: %s\n",
                 driver.status() == eng::UiDriver::Status::Failed ? driver.failure().c_str()
                                                                  : "it did not finish before the run stopped");
    return 1;
  }
#endif
  return rc;
}
