// Frame time (update + draw + present) of the demo scene at 1280×720, alone and filled up
// to 300 objects, against an empty frame (clear and sky) as the baseline of the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace {

// Owns what one benchmark needs. Because Open holds it in a unique_ptr, a failure halfway still
// tears down whatever was already built.
struct Session {
  std::unique_ptr<eng::Platform> platform;
  std::unique_ptr<eng::World> world;
  std::filesystem::path dataDir;
  ~Session() {
    // The world goes first because it was constructed on the platform, and both go before the
    // scratch folder is deleted.
    world.reset();
    platform.reset();
    // The error_code overload keeps a failed delete from throwing out of the destructor. If no
    // platform could be created, dataDir is still empty and nothing is removed.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
};

// Counts mesh renderers in the world.
int RendererCount(eng::World& w) { return static_cast<int>(w.FindObjectsOfType<eng::MeshRenderer>().size()); }

// totalObjects is a target, not an addition: renderers the scene already has count towards it. A
// null return means no session, and RunFrames then skips the benchmark.
std::unique_ptr<Session> Open(bool demo, int totalObjects, std::string* err) {
  auto s = std::make_unique<Session>();
  eng::PlatformOptions po;
  // With vsync on, Present could wait for the display and the result would show the refresh
  // interval, not the work.
  po.vsync = false;
  s->platform = eng::CreateSdlPlatform(po, err);
  if (!s->platform) return nullptr;
  eng::WorldConfig cfg;
  // The process id keeps runs at the same time in separate folders, which matters because ~Session
  // deletes the whole folder.
  s->dataDir = std::filesystem::temp_directory_path() / ("hs_render_bench_" + std::to_string(::getpid()));
  cfg.dataDir = s->dataDir;
  cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
  cfg.sqlitePrefs = false;
  s->world = std::make_unique<eng::World>(cfg, *s->platform);
  eng::World& w = *s->world;
  eng::RegisterInputModule(w);
  eng::RegisterRenderModule(w);
  if (demo) {
    w.scenes().SetBuildList({"Scenes/Demo"});
    if (!w.scenes().LoadScene(0)) {
      *err = "cannot load the demo scene";
      return nullptr;
    }
  } else {
    auto* cam = w.CreateGameObject("Camera")->AddComponent<eng::Camera>();
    cam->transform()->SetPosition({0, 5, -10});
  }
  // Fill up with furniture on the lawn around the house, most of it in view.
  const char* meshes[] = {"Meshes/Crate", "Meshes/Chair", "Meshes/Table", "Meshes/Plant", "Meshes/Shelf"};
  auto mat = w.resources().Load<eng::Material>("Materials/Furniture");
  // Zero or negative when the scene already meets the target, as with an argument of 0; the loop
  // then adds nothing.
  int extra = totalObjects - RendererCount(w);
  for (int i = 0; i < extra; ++i) {
    auto* go = w.CreateGameObject("Extra" + std::to_string(i));
    int gx = i % 26, gz = i / 26;
    // Rows of 26, 2 units apart, from x = -26 to 24. Even rows move towards negative z and odd
    // rows the other way: rows 0 to 3 lie at z = -9, 19, -13 and 23.
    go->transform()->SetPosition({-26.0f + gx * 2.0f, 0, -9.0f - gz * 2.0f + (gz % 2 ? 26.0f + gz * 4.0f : 0.0f)});
    go->transform()->SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
    auto* r = go->AddComponent<eng::MeshRenderer>();
    r->mesh = w.resources().Load<eng::Mesh>(meshes[i % 5]);
    r->set_sharedMaterial(mat);
  }
  return s;
}

void Frame(Session& s) {
  s.platform->PollEvents(*s.world);
  s.world->Step(1.0 / 60.0);
  s.platform->Present(*s.world);
}

// Mean frame time of the empty frame, the baseline the scene frames are compared with.
double g_emptyFrameMs = 0;

void RunFrames(benchmark::State& state, bool demo, int objects) {
  std::string err;
  auto s = Open(demo, objects, &err);
  if (!s) {
    state.SkipWithError(("no window (run under xvfb-run): " + err).c_str());
    return;
  }
  for (int i = 0; i < 10; ++i) Frame(*s);  // warm up: uploads, font rasterising
  // Timed by hand as well, because the ratio to the empty frame needs the mean inside this
  // function. The warm-up frames stay outside it.
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) Frame(*s);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
              static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  // Carried from one benchmark to the next. If a filter leaves out the empty frame this stays 0,
  // and the ratio is not reported rather than divided by zero.
  if (!demo) g_emptyFrameMs = ms;
  if (demo && g_emptyFrameMs > 0) state.counters["xEmptyFrame"] = ms / g_emptyFrameMs;
  const auto& st = s->world->GetService<eng::Graphics>()->stats();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["objects"] = RendererCount(*s->world);
  state.counters["drawn"] = st.renderersDrawn;
  state.counters["drawCalls"] = st.drawCalls;
  state.counters["triangles"] = st.triangles;
}

void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, false, 0); }
void BM_DemoFrame(benchmark::State& state) { RunFrames(state, true, static_cast<int>(state.range(0))); }

// Registered before the demo frame so that its baseline exists when the ratio is computed.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DemoFrame)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
