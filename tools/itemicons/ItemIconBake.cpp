// Renders the icon of every hider skin and hammer of the catalogue into the generated
// content, at the path each row names as its ShopIcon (+ ".png"):
//   hs_item_icon_bake <generated content dir> [size]
// Runs the real models from the pool under a window (the build uses a virtual display).
// Exit codes: 0 all written, 2 usage, 3 no window, 4 the catalogue or pool never got ready,
// 5 an icon could not be rendered or written (each one is named on stderr).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Modules.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "game/api/LogEventManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/ui/icons/ItemIconStudioTolvik.h"

namespace {

// Poses catalogue entries one after another in a small engine world, photographs each and saves it
// as a PNG. main sets up the world, the managers, a light and a camera, then hands over to
// onFrame, which acts as a state machine: wait for the data and the pool, list the jobs once,
// stage a job, let it settle, render, clear, move on. The callback and main share next, staged,
// waited, failures and studio, and main turns them into the exit code once the loop has ended.
struct Job {
  bool hammer;
  int id;
  std::string path;  // resource path, without the extension
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: hs_item_icon_bake <generated content dir> [size]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // Text that is not a number becomes 0 here and fails the range check below. The default 256
  // passes that check, so its message can rely on argv[2] being present.
  const int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "hs_item_icon_bake: size %s: expected 16 … 1024 pixels\n", argv[2]);
    return 2;
  }
  std::string error;
  eng::PlatformOptions popts;
  popts.width = 320;
  popts.height = 240;
  popts.mute = true;
  auto platform = eng::CreateSdlPlatform(popts, &error);
  if (!platform) {
    std::fprintf(stderr, "hs_item_icon_bake: no window: %s\n", error.c_str());
    return 3;
  }
  eng::WorldConfig cfg;
  // The process id gives two bakes running at the same time separate data folders.
  cfg.dataDir = std::filesystem::temp_directory_path() / ("hs_item_icons_" + std::to_string(::getpid()));
  cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
  cfg.sqlitePrefs = false;
  int rc = 0;
  {
    // The enclosing block destroys the world before its data folder is deleted at the end of main.
    eng::World world(cfg, *platform);
    eng::ModuleOptions modules;
    modules.nullAudioOutput = true;
    eng::AddModules(world, modules);
    eng::GameObject* managers = world.CreateGameObject("Managers");
    managers->AddComponent<API::LogEvent::LogEventManager>();
    managers->AddComponent<StaticDataManagerTolvik>();
    managers->AddComponent<DynamicDataManagerTolvik>();
    world.Instantiate("Prefabs/Managers/PoolManager");
    // A warm key light from the upper left, the one light of this world.
    eng::GameObject* sun = world.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({38, 35, 0});
    sun->AddComponent<eng::Light>()->intensity = 1.15f;
    eng::GameObject* cam = world.CreateGameObject("Main Camera");
    cam->AddComponent<eng::Camera>()->isMain = true;
    if (auto* gfx = world.GetService<eng::Graphics>()) gfx->settings().ambientIntensity = 1.25f;

    // A null studio means the catalogue and pool were not ready yet, both for the callback and for
    // the exit code after the loop.
    std::unique_ptr<ItemIconStudioTolvik> studio;
    std::vector<Job> jobs;
    size_t next = 0;
    int waited = 0;
    bool staged = false;
    int failures = 0;
    eng::LoopOptions lo;
    // One limit for the whole run, loading included. If it cuts the run short, next is still below
    // jobs.size() and the exit code is 4.
    lo.maxSeconds = 120;
    lo.onFrame = [&](eng::World& w) {
      if (!studio) {
        auto* data = StaticDataManagerTolvik::Ins;
        auto* pool = PoolManagerTolvik::Ins;
        // Frames end here until everything is ready, so no job is made from half-loaded data.
        if (!data || !data->IsDataLoaded || !pool || !pool->IsPrepared()) return;
        for (size_t i = 0; i < data->SeekerSkinData->Data.size(); ++i)
          jobs.push_back({false, static_cast<int>(i), data->SeekerSkinData->Data[i].ShopIcon.Path});
        for (size_t i = 0; i < data->HammerSkinData->Data.size(); ++i)
          jobs.push_back({true, static_cast<int>(i), data->HammerSkinData->Data[i].ShopIcon.Path});
        studio = std::make_unique<ItemIconStudioTolvik>(w);
      }
      if (next >= jobs.size()) {
        w.Quit();
        return;
      }
      const Job& job = jobs[next];
      std::string err;
      if (!staged) {
        // An entry without an icon path is passed over silently and is not staged. A staging error
        // is printed and counted. Either way the next job starts on the next frame.
        if (job.path.empty() || !(job.hammer ? studio->StageHammer(job.id, &err) : studio->StageSkin(job.id, &err))) {
          if (!job.path.empty()) {
            std::fprintf(stderr, "hs_item_icon_bake: %s\n", err.c_str());
            ++failures;
          }
          ++next;
          return;
        }
        staged = true;
        waited = 0;
        return;
      }
      // Staging leaves waited at 0; the next two frames raise it to 1 and 2 and return, and the
      // third renders. An icon thus takes four frames.
      if (++waited < 3) return;  // the idle pose settles in
      std::vector<uint8_t> px;
      std::filesystem::path file = out / (job.path + ".png");
      std::error_code ec;
      // The error code is not examined: a folder that could not be made shows up as a failed write
      // below.
      std::filesystem::create_directories(file.parent_path(), ec);
      // px must come back as tightly packed rows of four bytes a pixel; at size 256 the stride
      // given to the writer is 1024 bytes.
      if (!studio->Render(size, &px, &err)) {
        std::fprintf(stderr, "hs_item_icon_bake: %s: %s\n", job.path.c_str(), err.c_str());
        ++failures;
      } else if (!stbi_write_png(file.string().c_str(), size, size, 4, px.data(), size * 4)) {
        std::fprintf(stderr, "hs_item_icon_bake: cannot write %s\n", file.string().c_str());
        ++failures;
      }
      // Also reached after a failure, so the next model does not share the stage with this one.
      studio->Clear();
      staged = false;
      ++next;
    };
    rc = eng::RunLoop(world, *platform, lo);
    if (!studio) {
      std::fprintf(stderr, "hs_item_icon_bake: the catalogue or the pool never got ready\n");
      rc = 4;
    } else if (next < jobs.size()) {
      std::fprintf(stderr, "hs_item_icon_bake: stopped after %zu of %zu icons\n", next, jobs.size());
      rc = 4;
    } else if (failures > 0) {
      rc = 5;
    } else {
      std::printf("hs_item_icon_bake: %zu icons of %d pixels\n", jobs.size(), size);
    }
    // The studio was built on this world, so it has to go first.
    studio.reset();
  }
  std::error_code ec;
  // The overload with an error code does not throw on a file system error, so a failed cleanup
  // leaves the exit code as it is.
  std::filesystem::remove_all(cfg.dataDir, ec);
  return rc;
}
