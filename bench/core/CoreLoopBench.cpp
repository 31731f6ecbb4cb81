// Per-frame cost of the core loop with many live behaviours, routines and delayed calls.
#include <benchmark/benchmark.h>

#include "engine/core/Platform.h"
#include "engine/core/World.h"

namespace {

struct Spinner : eng::Behaviour {
  float angle = 0;
  void Update() override {
    angle += 90.0f * world().time().deltaTime;
    transform()->SetLocalEulerAngles({0, angle, 0});
  }
};

struct Waiter : eng::Behaviour {
  int ticks = 0;
  // Never returns: each pass counts a tick and then sleeps 0.1 s, about six frames at 1/60 s, so
  // in most frames the routine is only a pending wait.
  eng::Routine Loop() {
    for (;;) {
      ++ticks;
      co_await eng::WaitForSeconds(0.1);
    }
  }
  void Start() override { StartCoroutine(Loop()); }
};

void BM_CoreFrame(benchmark::State& state) {
  eng::HeadlessPlatform platform;
  eng::WorldConfig cfg;
  cfg.sqlitePrefs = false;
  eng::World world(cfg, platform);
  world.log().SetEcho(false);
  int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* go = world.CreateGameObject(std::string("B").append(std::to_string(i)));
    // One object in four waits and the rest spin: 2000 objects give 500 routines and 1500
    // per-frame updates.
    if (i % 4 == 0) go->AddComponent<Waiter>();
    else go->AddComponent<Spinner>();
  }
  // One frame runs untimed so that first-frame work stays out of the figure.
  world.Step(1.0 / 60.0);
  for (auto _ : state) world.Step(1.0 / 60.0);
  state.counters["behaviours"] = n;
}
BENCHMARK(BM_CoreFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
