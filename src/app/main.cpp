// hideseek: boots the host, adds the engine and game modules, opens the main scene and runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "AppOptions.h"
#include "ListNotifications.h"
#include "Modules.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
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
#if HS_HAVE_GAME_DATA
#include "ProfileChurn.h"
#endif
#if HS_HAVE_GAME_AUTOPLAY
#include "sim/AutoplayRun.h"
#include "sim/Simulator.h"
#endif
#include "UserBlueprint.h"
#include "WindowPlacementFile.h"

namespace fs = std::filesystem;

namespace {

// Where the game's content is. An installed game (bin/hideseek next to
// share/tolvik-hideseek/) uses only the content installed with it, wherever the prefix is;
// a game run from its build folder uses the build's generated content and then the source
// tree's content folder. HS_GENERATED_CONTENT_DIR and HS_CONTENT_DIR come first when set.
std::vector<fs::path> FindContentRoots(const char* argv0) {
  // The order of this list matters: BuildUserBlueprint, for one, takes the catalogue from the
  // first root that has it. The environment's folders are added first and stay ahead in both the
  // installed and the build-folder case.
  std::vector<fs::path> roots;
  if (const char* g = std::getenv("HS_GENERATED_CONTENT_DIR")) roots.emplace_back(g);
  if (const char* c = std::getenv("HS_CONTENT_DIR")) roots.emplace_back(c);
  std::error_code ec;
  // The link names the real executable even when the game was started through PATH or a symbolic
  // link; argv[0] is only the fallback.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  // Two steps up from the executable is the prefix: /usr/bin/hideseek leads to
  // /usr/share/tolvik-hideseek.
  const fs::path share = exe.parent_path().parent_path() / "share" / "tolvik-hideseek";
  // The installed content folder alone decides the case. Returning here keeps the build's default
  // folders out of an installed game.
  if (!exe.empty() && fs::is_directory(share / "content", ec)) {
    roots.push_back(share / "generated");
    roots.push_back(share / "content");
    return roots;
  }
#ifdef HS_GENERATED_CONTENT_DIR_DEFAULT
  roots.emplace_back(HS_GENERATED_CONTENT_DIR_DEFAULT);
#endif
#ifdef HS_CONTENT_DIR_DEFAULT
  roots.emplace_back(HS_CONTENT_DIR_DEFAULT);
#endif
  return roots;
}

}  // namespace

// Runs the setup in an order that later steps rely on: options, autoplay preparation, data folder
// lock, platform, blueprint, world, modules, scene list, first scene, frame loop. Locals are
// destroyed in reverse, so an object that refers to another must be declared after it. Each early
// return gives an exit code and still runs the destructors of what was set up so far.
int main(int argc, char** argv) {
  namespace Exit = eng::ExitCode;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto fail = [](int code, const std::string& why) {
    std::fprintf(stderr, "hideseek: %s\n", eng::Log::Bounded(why).c_str());
    return code;
  };
  auto parsed = app::ParseOptions(args, &error);
  if (!parsed) return fail(Exit::BadArguments, error);
  app::AppOptions opt = *parsed;
  if (opt.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return Exit::Ok;
  }
  if (opt.version) {
    std::printf("Tolvik Hide & Seek %s\n", HS_VERSION);
    return Exit::Ok;
  }
#if HS_HAVE_GAME_AUTOPLAY
  // A simulation takes over here, before this process locks a data folder or opens a window, and
  // its result is the exit code.
  if (opt.simulate >= 0 || opt.seedsGiven) return app::sim::RunSimulation(opt, FindContentRoots(argv[0]));
  // Declared ahead of the lock and the world so that it is destroyed after them: its temporary
  // data folder must outlast everything that uses it.
  app::AutoplayRun autoplayRun;
  const bool autoplaying = opt.autoplay || !opt.replayPath.empty();
  // Has to run before the data folder is chosen and the seed is read, because it may fill in both.
  // A replay also replaces the map and the side: one recorded as seeker on map 3 sets opt.map to 3
  // and opt.seeker to true.
  if (autoplaying && !app::PrepareAutoplay(opt, autoplayRun, &error)) return fail(Exit::BadArguments, error);
#else
  // Defined in this build too, so that the later tests of autoplaying need no conditional
  // compilation.
  const bool autoplaying = false;
  if (opt.autoplay || opt.autoplayMatches || !opt.replayPath.empty() || opt.simulate >= 0 || opt.seedsGiven)
    return fail(Exit::BadArguments, "this build has no autoplay module");
#endif
  std::error_code ec;
  // A path that does not exist yet passes; an existing folder or device is refused now rather than
  // after the run.
  if (!opt.screenshot.empty() && fs::exists(opt.screenshot, ec) && !fs::is_regular_file(opt.screenshot, ec))
    return fail(Exit::BadArguments, "--screenshot " + eng::Quoted(opt.screenshot) + " is not a regular file");

  // One copy of the game per data folder: a second one would race the first over the profile.
  const fs::path dataDir = opt.dataDir.empty() ? fs::path(app::DefaultDataDir()) : fs::path(opt.dataDir);
  // Held until main returns, so the folder stays locked through the placement save after the loop.
  std::unique_ptr<eng::DataFolderLock> dataLock;
  // The lock comes before window.json is read and before a blueprint's scene is written into the
  // folder. A folder in use and a folder that cannot be used get different exit codes.
  switch (eng::DataFolderLock::Acquire(dataDir, &dataLock, &error)) {
    case eng::DataFolderLock::Result::Held: break;
    case eng::DataFolderLock::Result::InUse: return fail(Exit::AlreadyRunning, error);
    case eng::DataFolderLock::Result::Unusable: return fail(Exit::DataFolderUnusable, error);
  }
  // Runs under the lock but needs no window or world, so it ends here.
  if (opt.listNotifications)
    return app::ListNotifications(opt.dataDir.empty() ? app::DefaultDataDir() : opt.dataDir);

  eng::PlatformOptions popts;
  popts.width = opt.width;
  popts.height = opt.height;
  popts.fullscreen = opt.fullscreen;
  popts.mute = opt.mute;
  // The window comes back where and how big the player left it, unless the command line says.
  const fs::path placementFile = dataDir / "window.json";
  if (!opt.headless) {
    std::string why;
    if (auto p = app::ReadWindowPlacement(placementFile, &why)) {
      // Only the size gives way to the command line. With 1280x720 at 100,50 remembered and
      // 800x600 asked for, the window opens 800x600 at 100,50.
      if (!opt.sizeGiven) {
        popts.width = p->width;
        popts.height = p->height;
      }
      popts.positioned = p->positioned;
      popts.x = p->x;
      popts.y = p->y;
      // Either source is enough for fullscreen, so the command line can add it but its absence
      // does not cancel a remembered one.
      popts.fullscreen = opt.fullscreen || p->fullscreen;
    } else if (!why.empty()) {
      std::fprintf(stderr, "hideseek: %s; the window opens at its default size\n", eng::Log::Bounded(why).c_str());
    }
  }
  std::unique_ptr<eng::Platform> platform;
  if (!opt.headless) {
    platform = app::CreateWindowedPlatform(popts, &error);
    if (!platform) {
      std::fprintf(stderr, "hideseek: no window (%s); running headless\n", error.c_str());
      // Later steps read this flag: the autoplay result then needs no time on screen, and the
      // remembered placement is left alone after the loop.
      opt.headless = true;
    }
  }
  // Serves both a requested headless run and the fallback from a failed window, so platform is set
  // from here on.
  if (!platform) platform = std::make_unique<eng::HeadlessPlatform>(eng::Vector2(float(opt.width), float(opt.height)));
  platform->SetSafeAreaInsets(float(opt.safeArea[0]), float(opt.safeArea[1]), float(opt.safeArea[2]),
                              float(opt.safeArea[3]));

  eng::WorldConfig cfg;
  cfg.dataDir = dataDir;
  cfg.contentRoots = FindContentRoots(argv[0]);
  // Without a given seed the clock makes runs differ. Autoplay runs have had theirs set by
  // PrepareAutoplay, so they take the first branch.
  cfg.seed = opt.seedGiven ? opt.seed
                           : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  if (!app::CheckSdkSettings(opt, cfg.dataDir.string(), &error)) {
    std::fprintf(stderr, "hideseek: %s\n", error.c_str());
    return 2;
  }
  // A player's own map: checked before anything starts, played in place of its catalogue map.
  std::optional<app::UserMap> userMap;
  if (!opt.blueprint.empty()) {
    std::vector<std::string> problems;
    // Uses the content roots before the player's folder joins them, so the catalogue comes from
    // the game's own content.
    userMap = app::BuildUserBlueprint(opt.blueprint, cfg.contentRoots, dataDir, &problems);
    if (!userMap) {
      for (const std::string& p : problems) std::fprintf(stderr, "%s\n", eng::Log::Bounded(p).c_str());
      return fail(Exit::BadArguments, "--blueprint " + eng::Quoted(opt.blueprint) + ": " + std::to_string(problems.size()) +
                                          " problem(s); nothing was played");
    }
    for (const std::string& w : userMap->warnings) std::fprintf(stderr, "warning: %s\n", eng::Log::Bounded(w).c_str());
    // Must happen before the world is built from cfg. The player's folder goes first among the
    // roots.
    cfg.contentRoots.insert(cfg.contentRoots.begin(), userMap->contentRoot);
    // Overrides a map from the command line or a replay, and being zero or more it also starts a
    // match below when autoplay is not running.
    opt.map = userMap->mapIndex;
  }
#if HS_HAVE_GAME_AUTOPLAY
  // A recorded or replayed match in a window steps like a headless one, so that both agree.
  cfg.lockstep = !opt.recordPath.empty() || !opt.replayPath.empty();
#endif
  // The world is given the platform by reference, so the platform is declared earlier and outlives
  // it.
  eng::World world(cfg, *platform);
  world.log().SetEnabled(opt.debugLog);
  // Nothing in the game reads the log back; kept lines would only grow with the session.
  world.log().SetCapture(false);
  world.log().ClearCaptured();
  {
    std::string roots;
    for (const auto& r : cfg.contentRoots) roots += (roots.empty() ? "" : ", ") + r.string();
    world.log().Info("Tolvik Hide & Seek " HS_VERSION "; content from " + roots);
  }
  try {
    app::RegisterModules(world, opt);
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "hideseek: the modules do not start: %s\n", e.what());
    return 1;
  }

  if (!world.scenes().LoadBuildList())
    return fail(Exit::BrokenContent, "the scene list (content/Scenes/BuildList.json) is missing or broken");
  if (!opt.scene.empty()) {
    // Checked here so that a mistyped scene is reported as a bad argument, not as broken content
    // when LoadScene fails.
    if (!world.resources().ResolveFile(opt.scene, {".json"}))
      return fail(Exit::BadArguments, "--scene " + eng::Quoted(opt.scene) + ": no such scene in the content folders");
    world.scenes().SetBuildList({opt.scene});
  }
  if (userMap) {
    std::vector<std::string> list = world.scenes().buildList();
    // Guards the indexing below. The list may be the single entry that --scene set, in which case
    // only build index 0 passes.
    if (userMap->buildIndex < 0 || userMap->buildIndex >= static_cast<int>(list.size()))
      return fail(Exit::BrokenContent, "the scene list has no entry " + std::to_string(userMap->buildIndex) +
                                           " for the map the blueprint is played as");
    world.log().Info("blueprint " + eng::Quoted(opt.blueprint) + " plays as map " + std::to_string(userMap->mapIndex) +
                     ": build index " + std::to_string(userMap->buildIndex) + " is " + userMap->scenePath + " instead of " +
                     list[size_t(userMap->buildIndex)]);
    // One entry is swapped in place. Inserting or removing entries would shift the build indexes
    // of the other maps.
    list[size_t(userMap->buildIndex)] = userMap->scenePath;
    world.scenes().SetBuildList(std::move(list));
  }
  // Entry 0 is the opening scene, or the scene named by --scene. The list must be final by now,
  // and the match starters below expect this scene to be loaded.
  if (!world.scenes().LoadScene(0))
    return fail(Exit::BrokenContent, "the first scene could not be loaded (see the log above)");

#if HS_HAVE_GAME_AUTOPLAY
  // This moves the replay out of autoplayRun, so run.replay must not be read afterwards.
  if (autoplaying) app::StartAutoplayRun(world, opt, autoplayRun);
  if (opt.autoplayMatches) app::StartAutoplayMatches(world, opt);
#endif
  // Autoplay takes its map from the same option and starts its own match, so starting one here as
  // well would ask for two.
  if (opt.map >= 0 && !autoplaying) {
#if HS_HAVE_GAME_MATCH
    StartMatchWhenReady(world, opt.map, opt.seeker ? Team::Seeker : Team::Hider);
#else
    return fail(Exit::BadArguments, "this build has no match module, so --map cannot start a match");
#endif
  }

  eng::LoopOptions loop;
  loop.maxFrames = opt.frames;
  loop.maxSeconds = opt.seconds;
  loop.screenshotPath = opt.screenshot;
  // Each frame advances 1/60 s whatever the real time, so 600 frames are 10 seconds of play. A
  // replay needs the same steps as its recording.
  if (cfg.lockstep) loop.fixedStep = 1.0 / 60.0;
#if HS_HAVE_UI
  // Lives in main's scope because the frame callback refers to it and its status is read after the
  // loop.
  eng::UiDriver driver(world);
  if (!opt.script.empty()) {
    if (!driver.LoadFile(opt.script, &error)) return fail(Exit::BadArguments, error);
    loop.onFrame = [&driver](eng::World& w) {
      // Passing and failing both stop the run here; which of them it was is decided after the
      // loop.
      if (driver.Tick() != eng::UiDriver::Status::Running) w.Quit();
    };
  }
#else
  if (!opt.script.empty()) return fail(Exit::BadArguments, "this build has no UI module, so --script cannot run");
#endif
#if HS_HAVE_GAME_DATA
  std::unique_ptr<app::ProfileChurn> churn;
  if (opt.profileChurn) {
    churn = std::make_unique<app::ProfileChurn>(world, opt.ackLog);
    loop.onFrame = [&churn](eng::World&) { churn->OnFrame(); };
  }
#else
  if (opt.profileChurn) return fail(Exit::BadArguments, "this build has no profile module, so --profile-churn cannot run");
#endif
#if HS_HAVE_GAME_AUTOPLAY
  // Wraps the callback set so far, so it must stay after the assignments above. A due screenshot
  // is taken before the wrapped step runs.
  if (opt.screenshotEvery > 0) loop.onFrame = app::ScreenshotEvery(*platform, opt.screenshotEvery, opt.screenshotDir, loop.onFrame);
#endif
  if (opt.headless && !autoplaying && opt.frames < 0 && opt.seconds < 0 && opt.script.empty())
    world.log().Info("headless run with no --frames or --seconds: runs until the game quits (Ctrl+C to stop)");
  int rc = eng::RunLoop(world, *platform, loop);
  // Saved before the exit codes are looked at, so a run that ended with an error still remembers
  // its window.
  if (eng::WindowPlacement placed; !opt.headless && platform->Placement(&placed)) {
    std::string why;
    // A size below the minimum, such as one reported while the window closes, is skipped silently
    // and the earlier file stays as it was.
    if (placed.width >= app::kMinWindowSide && placed.height >= app::kMinWindowSide &&
        !app::WriteWindowPlacement(placementFile, placed, &why))
      world.log().Warning("the window's placement is not remembered: " + why);
  }
  // The game itself ended the run for a reason (a broken catalogue, a map that cannot be played).
  if (world.exitCode() != Exit::Ok) return fail(world.exitCode(), world.exitReason());
#if HS_HAVE_UI
  // A script still running when the frame or time limit is reached counts as failed, not as
  // passed.
  if (!opt.script.empty() && driver.status() != eng::UiDriver::Status::Passed)
    return fail(Exit::Failed, "script failed: " + (driver.status() == eng::UiDriver::Status::Failed
                                                       ? driver.failure()
                                                       : std::string("it did not finish before the run stopped")));
#endif
  return rc;
}
