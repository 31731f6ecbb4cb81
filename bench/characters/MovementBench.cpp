// What thirty characters walking cost per frame on a map: 29 bots heading for random
// reachable points (a new one each time they arrive, crossing the map's jump when their
// path takes it) and the player walking on a velocity that turns slowly, on the authored
// movers. The same map without characters is the baseline; the difference is the cost of
// the characters (agents, avoidance, obstacles, the movers' steps).
//
//   bench_characters            every map of the build list (index 1 … 5)
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Platform.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Graphics.h"
#include "engine/tween/TweenModule.h"
#include "game/characters/BotMoveControllerTolvik.h"
#include "game/characters/GameCharactersModule.h"
#include "game/characters/PlayerMoveControllerTolvik.h"
#include "game/match/GameMatchControllerModule.h"
#include "game/match/GameMatchModule.h"
#include "game/match/MapControllerTolvik.h"

namespace {

constexpr int kCharacters = 30;
constexpr double kFrame = 1.0 / 60.0;

// Gives its bot a new random destination whenever it has none left to walk.
struct Wanderer : eng::Behaviour {
  BotMoveControllerTolvik* mover = nullptr;
  void Update() override {
    eng::NavMeshAgent* a = mover->navAgent;
    if (mover->isJumping) return;
    if (!a->hasPath() || a->remainingDistance() < 0.5f) mover->MoveToRandomPosition();
  }
};

// Walks the player on a velocity that turns a full circle every 8 s.
struct Walker : eng::Behaviour {
  PlayerMoveControllerTolvik* mover = nullptr;
  float angle = 0;
  void Update() override {
    angle += 45.0f * world().time().deltaTime;
    float r = angle * 3.14159265f / 180.0f;
    mover->Move(eng::Vector3{std::sin(r), 0, std::cos(r)} * 9.0f);
  }
};

struct MapWorld {
  eng::HeadlessPlatform platform;
  std::unique_ptr<eng::World> world;
  MapControllerTolvik* map = nullptr;
  std::string name;

  bool Load(int buildIndex) {
    eng::WorldConfig cfg;
    cfg.sqlitePrefs = false;
    cfg.dataDir = std::filesystem::temp_directory_path() / "hs_bench_characters";
    cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
    world = std::make_unique<eng::World>(cfg, platform);
    eng::World& w = *world;
    w.log().SetEcho(false);
    w.log().SetCapture(false);
    eng::RegisterPhysicsModule(w);
    eng::RegisterNavigationModule(w);
    eng::RegisterRenderModule(w);
    eng::RegisterTweenModule(w);
    RegisterGameMatchModule(w);
    RegisterGameCharactersModule(w);
    RegisterGameMatchControllerModule(w);
    auto list = w.resources().ReadText("Scenes/BuildList", {".json"});
    if (!list) return false;
    auto doc = eng::JsonDocument::Parse(*list, "Scenes/BuildList.json");
    std::vector<std::string> scenes;
    for (size_t i = 0; i < doc->root()["scenes"].size(); ++i) scenes.push_back(doc->root()["scenes"][i].AsString());
    if (buildIndex >= static_cast<int>(scenes.size())) return false;
    name = scenes[static_cast<size_t>(buildIndex)];
    w.scenes().SetBuildList(scenes);
    eng::Scene* scene = w.scenes().LoadScene(buildIndex);
    if (!scene) return false;
    for (eng::GameObject* root : scene->GetRootGameObjects())
      if (auto* m = root->GetComponentInChildren<MapControllerTolvik>()) map = m;
    w.Step(kFrame);
    return map && w.GetService<eng::Navigation>()->hasMesh();
  }

  // 29 bots from the map's spawn points and the player at its first hider spawn.
  int Spawn() {
    eng::World& w = *world;
    std::vector<eng::Transform*> at = map->SpawnHiderPos;
    at.insert(at.end(), map->SpawnSeekerPos.begin(), map->SpawnSeekerPos.end());
    if (at.empty()) return 0;
    for (int i = 0; i + 1 < kCharacters; ++i) {
      eng::GameObject* go = w.Instantiate("Prefabs/Characters/BotMover");
      if (!go) return i;
      go->transform()->SetPosition(at[static_cast<size_t>(i) % at.size()]->position());
      auto* mover = go->GetComponent<BotMoveControllerTolvik>();
      mover->walkRadius = 15;
      mover->navAgent->avoidancePriority = 2 + 3 * i % 97;
      mover->Setup();
      go->AddComponent<Wanderer>()->mover = mover;
    }
    eng::GameObject* p = w.Instantiate("Prefabs/Characters/PlayerMover");
    if (!p) return kCharacters - 1;
    p->transform()->SetPosition(at.front()->position());
    auto* mover = p->GetComponent<PlayerMoveControllerTolvik>();
    mover->Setup();
    p->AddComponent<Walker>()->mover = mover;
    return kCharacters;
  }
};

void Run(benchmark::State& state, bool withCharacters) {
  MapWorld mw;
  if (!mw.Load(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the map did not load or its navmesh did not build");
    return;
  }
  state.SetLabel(mw.name);
  int spawned = withCharacters ? mw.Spawn() : 0;
  if (withCharacters && spawned != kCharacters) {
    state.SkipWithError("the movers could not be spawned");
    return;
  }
  for (int i = 0; i < 120; ++i) mw.world->Step(kFrame);  // everyone under way
  for (auto _ : state) mw.world->Step(kFrame);
  int moving = 0;
  for (auto* m : mw.world->FindObjectsOfType<BaseCharacterMoveControllerTolvik>()) moving += m->IsMoving();
  state.counters["characters"] = spawned;
  state.counters["moving"] = moving;
}

void BM_ThirtyCharactersWalking(benchmark::State& state) { Run(state, true); }
void BM_MapWithoutCharacters(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_ThirtyCharactersWalking)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapWithoutCharacters)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
