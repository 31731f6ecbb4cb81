// How long a map takes to get ready for a match: its scene file read and built, its navmesh
// built, and every room filled from the pool. Reading the scene's JSON alone is the
// baseline the load is measured against in the same run.
//
//   HS_CONTENT_DIR=content HS_GENERATED_CONTENT_DIR=build/.../content bench_match
#include <benchmark/benchmark.h>

#include "MatchTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/Navigation.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

namespace {

// Returns the first map controller found under the scene's roots, or null, which the caller
// reports as a failed load.
MapControllerTolvik* FindMap(eng::Scene* s) {
  for (eng::GameObject* root : s->GetRootGameObjects())
    if (auto* m = root->GetComponentInChildren<MapControllerTolvik>()) return m;
  return nullptr;
}

// Loading the scene, finding its map and filling the rooms are on the clock; reading the figures
// and tearing down are not. The counters are overwritten on every pass, so they describe the last
// load and not an average.
void BM_MapLoad(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  matchtest::MatchWorld mw(1);
  if (!mw.Boot()) {
    state.SkipWithError("the catalogue, profile or pool did not load");
    return;
  }
  // The benchmark argument is a row of the catalogue, not a build index; the row's MapId is what
  // the scene loader takes. The registered range covers rows 0 to 4, so the catalogue needs at
  // least five.
  const MapDataTolvik& row = StaticDataManagerTolvik::Ins->MapData->Data[static_cast<size_t>(index)];
  state.SetLabel(row.MapName);
  auto* nav = mw.world().GetService<eng::Navigation>();
  int rooms = 0, spots = 0, polys = 0;
  double navMs = 0;
  for (auto _ : state) {
    eng::Scene* scene = mw.world().scenes().LoadScene(row.MapId);
    MapControllerTolvik* map = scene ? FindMap(scene) : nullptr;
    if (!map || !nav || !nav->mesh()) {
      state.SkipWithError("the map did not load or its navmesh did not build");
      return;
    }
    map->SetupGame();
    state.PauseTiming();
    navMs = nav->lastBuildMilliseconds();
    polys = nav->mesh()->polygonCount();
    rooms = static_cast<int>(map->rooms.size());
    spots = 0;
    for (auto* r : map->rooms) spots += static_cast<int>(r->inRoomItemPos.size());
    // The pool takes its items back before the scene is unloaded, and the three steps give the
    // asynchronous unload frames to finish in before the next pass loads the map again.
    mw.pool->RecycleAll();
    mw.world().scenes().UnloadSceneAsync(scene);
    mw.test().Step(3);
    state.ResumeTiming();
  }
  state.counters["rooms"] = rooms;
  state.counters["spots"] = spots;
  state.counters["navPolys"] = polys;
  state.counters["navBuildMs"] = navMs;
}

// Baseline: reading the scene file's JSON, without building anything.
void BM_SceneJsonOnly(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  matchtest::MatchWorld mw(1);
  if (!mw.Boot()) {
    state.SkipWithError("the catalogue did not load");
    return;
  }
  const MapDataTolvik& row = StaticDataManagerTolvik::Ins->MapData->Data[static_cast<size_t>(index)];
  state.SetLabel(row.MapName);
  // MapId indexes the build list here just as it does in LoadScene, so both benchmarks work on the
  // same scene.
  const std::string path = matchtest::MapBuildList()[static_cast<size_t>(row.MapId)];
  // Read once before the loop, so the timed part is parsing alone, with no file access.
  auto text = mw.world().resources().ReadText(path, {".json"});
  if (!text) {
    state.SkipWithError("the scene file is missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(eng::JsonDocument::Parse(*text, path));
}

}  // namespace

BENCHMARK(BM_SceneJsonOnly)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLoad)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
