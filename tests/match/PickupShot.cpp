// Plays a hider match on the first map in a real window and photographs what the pickups
// look like from a follow-camera height: the items with their marker in a room, an open
// gate, a heart while it falls, and the same view without and with a power-up's fog.
//   hs_pickup_shot <output folder>
// writes items.png, gate.png, heart.png, fog_off.png and fog_on.png there.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "game/api/LogEventManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/ItemControllerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"

namespace {

// Where the player's follow camera sits relative to the point it looks at (behind and
// above, as the main scene authors it), and that point's height above the feet.
const eng::Vector3 kFollow{0, 3.4f, -6.8f};
const float kPivot = 1.2f;

void LookAt(eng::Camera* cam, eng::Vector3 target, eng::Vector3 offset = kFollow) {
  const eng::Vector3 pivot = target + eng::Vector3{0, kPivot, 0};
  cam->transform()->SetPosition(pivot + offset);
  cam->transform()->LookAt(pivot);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hs_pickup_shot <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  std::string error;
  eng::PlatformOptions popts;
  popts.width = 1280;
  popts.height = 720;
  popts.mute = true;
  auto platform = eng::CreateSdlPlatform(popts, &error);
  if (!platform) {
    std::fprintf(stderr, "hs_pickup_shot: no window: %s\n", error.c_str());
    return 3;
  }
  eng::WorldConfig cfg;
  cfg.dataDir = std::filesystem::temp_directory_path() / ("hs_pickup_shot_" + std::to_string(::getpid()));
  cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
  cfg.sqlitePrefs = false;
  cfg.seed = 5;
  int rc = 0;
  std::vector<std::string> written;
  {
    eng::World world(cfg, *platform);
    eng::ModuleOptions modules;
    modules.nullAudioOutput = true;
    eng::AddModules(world, modules);
    world.registry().Register<matchtest::TestPlayer>("TestPlayer");
    world.scenes().SetBuildList(matchtest::MapBuildList());

    eng::GameObject* managers = world.CreateGameObject("Managers");
    managers->AddComponent<API::LogEvent::LogEventManager>();
    managers->AddComponent<StaticDataManagerTolvik>();
    managers->AddComponent<DynamicDataManagerTolvik>();
    world.Instantiate("Prefabs/Managers/PoolManager");
    world.Instantiate("Prefabs/Managers/SoundManager");
    auto* camera = world.CreateGameObject("Main Camera")->AddComponent<eng::Camera>();
    camera->isMain = true;
    camera->farClipPlane = 300;
    camera->fieldOfView = 60;
    auto* player = world.CreateGameObject("Player")->AddComponent<matchtest::TestPlayer>();
    auto* gm = world.CreateGameObject("GameManager")->AddComponent<GameManagerTolvik>();
    gm->player = player;
    gm->fixedRole = Team::Hider;

    // Each step runs once, `wait` seconds (game time) after the one before, one per frame.
    struct Step {
      double wait;
      std::function<void()> run;
    };
    auto shot = [&](const char* name) {
      std::string err;
      const std::string path = (out / name).string();
      if (world.platform().SaveScreenshot(path, &err)) written.push_back(path);
      else std::fprintf(stderr, "hs_pickup_shot: %s: %s\n", name, err.c_str());
    };
    GateControllerTolvik* gate = nullptr;
    ItemControllerTolvik* heart = nullptr;
    eng::Vector3 fogView;
    std::vector<Step> steps = {
        {0.5, [&] {
           // The marked item, and the room around it.
           CollectItemControllerTolvik* marked = gm->collectItem.front();
           for (auto* item : gm->collectItem)
             if (item->tutorial && item->tutorial->activeSelf()) marked = item;
           LookAt(camera, marked->transform()->position(), {0, 5.5f, -5.5f});
         }},
        {1.0, [&] { shot("items.png"); }},
        {0.1, [&] {
           for (auto* item : std::vector<CollectItemControllerTolvik*>(gm->collectItem)) item->TryCollect(player->gameObject());
           for (auto* g : gm->openGate)
             if (g->tutorial && g->tutorial->activeSelf()) gate = g;
           if (!gate && !gm->openGate.empty()) gate = gm->openGate.front();
           if (gate) LookAt(camera, gate->transform()->position() - eng::Vector3{0, GateControllerTolvik::kDropHeight, 0},
                            {2.5f, 6.0f, -8.0f});
         }},
        {1.5, [&] { shot("gate.png"); }},
        {0.1, [&] {
           gm->SpawnItem();
           for (auto* p : PoolManagerTolvik::Ins->objectsPool[PoolManagerTolvik::PowerUpPoolId])
             if (p->gameObject()->activeSelf()) heart = dynamic_cast<ItemControllerTolvik*>(p);
           if (heart) {
             eng::Vector3 floor = heart->transform()->position() - eng::Vector3{0, 4, 0};
             LookAt(camera, floor + eng::Vector3{0, 1.5f, 0}, {0, 4.5f, -7.5f});
           }
         }},
        {0.3, [&] { shot("heart.png"); }},
        {0.1, [&] {
           // Down a corridor of the map from the player's spawn, as the follow camera would.
           fogView = player->transform()->position();
           LookAt(camera, fogView);
         }},
        {0.6, [&] { shot("fog_off.png"); }},
        {0.0, [&] { gm->OnHiderGetItem(); }},
        {0.6, [&] { shot("fog_on.png"); }},
    };

    bool started = false;
    gm->StartGame.Add([&] { started = true; });
    bool asked = false;
    size_t next = 0;
    double due = 0;
    eng::LoopOptions lo;
    lo.maxSeconds = 60;
    lo.onFrame = [&](eng::World& w) {
      auto* profile = DynamicDataManagerTolvik::Ins;
      auto* pool = PoolManagerTolvik::Ins;
      if (!asked && profile && profile->IsDataLoaded && pool && pool->IsPrepared()) {
        // A profile past the tutorial's first matches (which fix the role), still at a step
        // whose matches show the item markers.
        profile->SetTutorialStep(0);
        gm->OnPlayButtonClick(0);
        asked = true;
      }
      if (!started) return;
      const double now = w.time().time;
      if (due == 0) due = now + steps[0].wait;
      if (next < steps.size() && now >= due) {
        steps[next].run();
        ++next;
        if (next < steps.size()) due = now + steps[next].wait;
      }
      if (next == steps.size()) w.Quit();
    };
    rc = eng::RunLoop(world, *platform, lo);
    if (!started) {
      std::fprintf(stderr, "hs_pickup_shot: the hunt never started\n");
      rc = 4;
    }
  }
  for (auto& p : written) std::printf("%s\n", p.c_str());
  std::error_code ec;
  std::filesystem::remove_all(cfg.dataDir, ec);
  return rc == 0 && written.size() == 5 ? 0 : (rc ? rc : 5);
}
