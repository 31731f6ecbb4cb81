// Opens one map in a real window, furnishes its rooms from the pool, looks through its
// overview camera and saves the frame:
//   hs_map_overview_shot <map row> <out.png> [width height]
// (the build also uses it for the Home screen's map pictures, at a card's shape).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "MatchTestSupport.h"
#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/TweenModule.h"
#include "game/api/LogEventManager.h"
#include "game/characters/GameCharactersModule.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/GameDataModule.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameMatchControllerModule.h"
#include "game/match/GameMatchModule.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"

// Sets up a world by hand and lets the frame callback take it through waiting for data, loading
// the scene, furnishing and quitting. Exit codes: 2 for wrong arguments, 3 for no window, 4 for a
// map that was never furnished, otherwise what RunLoop returns.
int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: hs_map_overview_shot <map row> <out.png> [width height]\n");
    return 2;
  }
  const int mapRow = std::atoi(argv[1]);
  std::string error;
  eng::PlatformOptions popts;
  // The lower limit of 64 also catches text that is not a number, which atoi turns into 0.
  popts.width = argc == 5 ? std::max(64, std::atoi(argv[3])) : 1280;
  popts.height = argc == 5 ? std::max(64, std::atoi(argv[4])) : 720;
  popts.mute = true;
  auto platform = eng::CreateSdlPlatform(popts, &error);
  if (!platform) {
    std::fprintf(stderr, "hs_map_overview_shot: no window: %s\n", error.c_str());
    return 3;
  }
  eng::WorldConfig cfg;
  // The process id keeps runs at the same time out of each other's data, and the folder is removed
  // at the end.
  cfg.dataDir = std::filesystem::temp_directory_path() / ("hs_map_shot_" + std::to_string(::getpid()));
  cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
  cfg.sqlitePrefs = false;
  int rc = 0;
  {
    // The inner block destroys the world before its data folder is deleted, and the platform,
    // declared outside, outlives the world that refers to it.
    eng::World world(cfg, *platform);
    eng::ModuleOptions modules;
    modules.nullAudioOutput = true;
    eng::AddModules(world, modules);
    world.scenes().SetBuildList(matchtest::MapBuildList());

    // The frame callback reaches these managers and the pool through their static Ins pointers, so
    // it tests for null until they are set.
    eng::GameObject* managers = world.CreateGameObject("Managers");
    managers->AddComponent<API::LogEvent::LogEventManager>();
    managers->AddComponent<StaticDataManagerTolvik>();
    managers->AddComponent<DynamicDataManagerTolvik>();
    world.Instantiate("Prefabs/Managers/PoolManager");
    eng::GameObject* cam = world.CreateGameObject("Main Camera");
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->isMain = true;
    camera->farClipPlane = 300;
    // No blending, so the picture is not taken while the camera is still gliding towards the
    // overview.
    cam->AddComponent<eng::CameraBrain>()->blendTime = 0;

    bool loading = false, furnished = false;
    int framesAfter = 0;
    eng::LoopOptions lo;
    // If the data, the pool or the scene never gets ready, the loop ends here with furnished still
    // false.
    lo.maxSeconds = 30;
    lo.onFrame = [&](eng::World& w) {
      auto* profile = DynamicDataManagerTolvik::Ins;
      auto* pool = PoolManagerTolvik::Ins;
      // The loading flag lets the scene be requested once only, though the condition stays true on
      // later frames.
      if (!loading && profile && profile->IsDataLoaded && pool && pool->IsPrepared()) {
        // The argument is a row of the map table; the scene to load is that row's MapId, which may
        // be a different number.
        const auto& row = StaticDataManagerTolvik::Ins->MapData->Data[static_cast<size_t>(mapRow)];
        w.scenes().LoadSceneAsync(row.MapId);
        loading = true;
      }
      // Loading is asynchronous, so the controller is looked for on each frame until the scene has
      // brought it in.
      if (loading && !furnished)
        if (auto* map = w.FindObjectOfType<MapControllerTolvik>()) {
          map->SetupGame();
          furnished = true;
          if (argc == 5) {
            // A card picture: under the match's first sky, closer in, since a card is wider
            // than the overview's screen.
            if (auto* gfx = w.GetService<eng::Graphics>()) {
              gfx->settings().skyMode = eng::SkyMode::Gradient;
              gfx->settings().skyTop = {0.30f, 0.56f, 0.88f, 1};
              gfx->settings().skyHorizon = {0.81f, 0.89f, 0.95f, 1};
              gfx->settings().skyGround = {0.62f, 0.71f, 0.54f, 1};
            }
            // A smaller field of view brings the building closer without moving the camera: 60
            // degrees would become 36.
            for (auto* vc : w.FindObjectsOfType<eng::VirtualCamera>()) vc->fieldOfView *= 0.6f;
          }
        }
      // Counting starts on the furnishing frame itself and the 20th frame quits, which gives the
      // camera and the new objects time to settle.
      if (furnished && ++framesAfter == 20) w.Quit();
    };
    lo.screenshotPath = argv[2];
    rc = eng::RunLoop(world, *platform, lo);
    // This replaces the loop's own result, since a picture may have been saved without the map in
    // it.
    if (!furnished) {
      std::fprintf(stderr, "hs_map_overview_shot: the map never got furnished\n");
      rc = 4;
    }
  }
  std::error_code ec;
  // The error_code form does not throw, so a folder that cannot be removed leaves the exit code as
  // it is.
  std::filesystem::remove_all(cfg.dataDir, ec);
  return rc;
}
