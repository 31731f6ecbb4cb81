// Frame cost of the tween and animation phases.
//   BM_Baseline_500Lerps      500 hand-written linear interpolations (the floor)
//   BM_Tweens_500Floats       500 running value tweens through getters and setters
//   BM_Tweens_500Transforms   500 running transform tweens (position, scale, rotation)
//   BM_Sequences_100x5        100 looping sequences of five members each
//   BM_Animators_30Rigs       30 character rigs running and swinging
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <filesystem>
#include <memory>

#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A headless world with an in-memory store and this checkout's content.
struct BenchWorld {
  // Declared before the world, so it is destroyed after the world that was constructed on it.
  eng::HeadlessPlatform platform;
  std::unique_ptr<eng::World> world;
  BenchWorld() {
    eng::WorldConfig cfg;
    cfg.dataDir = std::filesystem::temp_directory_path() / "hs-tween-bench";
    cfg.contentRoots = {HS_BENCH_CONTENT_DIR};
    cfg.sqlitePrefs = false;
    world = std::make_unique<eng::World>(cfg, platform);
  }
  // Lets a benchmark write tw->CreateGameObject(...) as if it held the world itself.
  eng::World* operator->() { return world.get(); }
};

void BM_Baseline_500Lerps(benchmark::State& state) {
  std::vector<float> v(500), from(500), to(500);
  for (int i = 0; i < 500; ++i) to[static_cast<size_t>(i)] = static_cast<float>(i);
  double t = 0;
  for (auto _ : state) {
    t += kDt;
    // Wraps the running time to one second, so 1.25 s gives u = 0.25 and the interpolation starts
    // over.
    float u = static_cast<float>(std::fmod(t, 1.0));
    // Quadratic ease-out: u = 0.5 gives -0.5 * -1.5 = 0.75, and u = 1 gives 1. It puts an easing
    // step into the floor too.
    float e = -u * (u - 2.0f);
    for (size_t i = 0; i < v.size(); ++i) v[i] = from[i] + (to[i] - from[i]) * e;
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_Baseline_500Lerps);

void BM_Tweens_500Floats(benchmark::State& state) {
  eng::TweenManager tm;
  std::vector<float> v(500);
  // Durations run from 1.000 to 1.499 s, so the tweens drift apart instead of all turning round in
  // the same frame. Tween 0 has target 0, the value it starts from.
  for (size_t i = 0; i < v.size(); ++i)
    tm.Float([&v, i] { return v[i]; }, [&v, i](float x) { v[i] = x; }, static_cast<float>(i), 1.0f + i * 0.001f)
        .SetLoops(-1, eng::LoopType::Yoyo);
  for (auto _ : state) {
    tm.Update(kDt, kDt);
    benchmark::DoNotOptimize(v.data());
  }
  // Read after the loop, so it shows how many tweens were still active at the end and that the
  // load did not shrink.
  state.counters["tweens"] = static_cast<double>(tm.ActiveCount());
}
BENCHMARK(BM_Tweens_500Floats);

void BM_Tweens_500Transforms(benchmark::State& state) {
  BenchWorld tw;
  // The module has to be registered before Tweens() is asked for this world's manager.
  eng::RegisterTweenModule(*tw.world);
  eng::TweenManager& tm = eng::Tweens(*tw.world);
  for (int i = 0; i < 500; ++i) {
    eng::Transform* t = tw->CreateGameObject("T")->transform();
    // Splits the 500 into 167 moves, 167 scales and 166 rotations, with different durations so
    // that their loops do not stay in step.
    switch (i % 3) {
      case 0: tm.LocalMove(t, {1, 2, 3}, 1.0f).SetLoops(-1, eng::LoopType::Yoyo); break;
      case 1: tm.Scale(t, 2.0f, 0.7f).SetEase(eng::Ease::OutBack).SetLoops(-1, eng::LoopType::Yoyo); break;
      default: tm.LocalRotate(t, {0, 0, 90}, 0.9f).SetLoops(-1, eng::LoopType::Yoyo); break;
    }
  }
  // Calls the manager directly instead of stepping the world, which keeps the rest of a frame out
  // of the figure.
  for (auto _ : state) tm.Update(kDt, kDt);
  state.counters["tweens"] = static_cast<double>(tm.ActiveCount());
}
BENCHMARK(BM_Tweens_500Transforms);

void BM_Sequences_100x5(benchmark::State& state) {
  eng::TweenManager tm;
  std::vector<float> v(500);
  for (int s = 0; s < 100; ++s) {
    eng::Sequence seq = tm.CreateSequence();
    for (int k = 0; k < 5; ++k) {
      // Gives each member its own slot in v: sequence 3, member 2 writes v[17].
      size_t i = static_cast<size_t>(s * 5 + k);
      eng::Tween t = tm.Float([&v, i] { return v[i]; }, [&v, i](float x) { v[i] = x; }, 1.0f, 0.2f);
      // Members 0, 2 and 4 are appended, 1 and 3 joined, so each sequence exercises both ways of
      // placing a tween.
      if (k % 2) seq.Join(t);
      else seq.Append(t);
    }
    // An empty callback, so the sequence also carries an entry that is not a tween.
    seq.AppendCallback([] {});
    seq.SetLoops(-1);
  }
  for (auto _ : state) {
    tm.Update(kDt, kDt);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_Sequences_100x5);

// Builds eight bare objects per rig, without meshes. Thirty rigs thus give 240 transforms to
// animate and nothing to draw.
eng::GameObject* Rig(eng::World& w) {
  eng::GameObject* root = w.CreateGameObject("Seeker");
  auto add = [&](const char* n, eng::Transform* parent) { return w.CreateGameObject(n, parent)->transform(); };
  eng::Transform* body = add("Body", root->transform());
  eng::Transform* torso = add("Torso", body);
  add("Head", torso);
  add("ArmL", torso);
  add("ArmR", torso);
  add("LegL", body);
  add("LegR", body);
  return root;
}

void BM_Animators_30Rigs(benchmark::State& state) {
  BenchWorld tw;
  eng::RegisterAnimationModule(*tw.world);
  auto ctl = tw->resources().Load<eng::AnimatorController>("Animations/Seeker");
  // Without the controller the figures would describe idle animators, so the benchmark reports an
  // error instead.
  if (!ctl) {
    state.SkipWithError("Animations/Seeker did not load");
    return;
  }
  std::vector<eng::Animator*> anims;
  for (int i = 0; i < 30; ++i) {
    eng::Animator* a = Rig(*tw.world)->AddComponent<eng::Animator>();
    a->set_controller(ctl);
    a->SetTrigger("Run");
    anims.push_back(a);
  }
  eng::AnimationSystem* sys = tw->GetService<eng::AnimationSystem>();
  long frame = 0;
  for (auto _ : state) {
    // True on frame 0 as well, so the first swing starts at once. The step of 2 picks rigs 0, 2
    // ... 28, which is 15 of the 30.
    if (frame % 40 == 0)
      for (size_t i = 0; i < anims.size(); i += 2) {
        anims[i]->SetLayerWeight(1, 1);
        anims[i]->SetTrigger("Attack");  // half the rigs swing every 40 frames
      }
    sys->Update(kDt, kDt);
    ++frame;
  }
  state.counters["rigs"] = static_cast<double>(sys->count());
}
BENCHMARK(BM_Animators_30Rigs);

}  // namespace
