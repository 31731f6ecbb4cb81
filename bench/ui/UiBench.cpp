// Layout + draw of a screen with many controls: a scrolling grid of buttons (sliced image and
// a label each) under a canvas with a scaler. Each iteration scrolls the list a little, so
// the rects are recomputed, then lays out and builds the draw list, as a frame does. Text
// textures are built once, in the first frame, as on a real screen. Reported per control
// count; 20 controls is the baseline the 200-control figure compares against.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"

namespace {

std::vector<std::filesystem::path> Roots() {
  return {HS_BENCH_GENERATED_DIR, HS_BENCH_CONTENT_DIR};
}

struct Screen {
  eng::HeadlessPlatform platform{{1280, 720}};
  std::unique_ptr<eng::World> world;
  eng::RectTransform* content = nullptr;
  int controls = 0;

  explicit Screen(int buttons) {
    eng::WorldConfig cfg;
    cfg.dataDir = std::filesystem::temp_directory_path() / "hs-bench-ui";
    cfg.contentRoots = Roots();
    cfg.sqlitePrefs = false;
    world = std::make_unique<eng::World>(cfg, platform);
    eng::RegisterInputModule(*world);
    eng::RegisterUiModule(*world);
    auto sprite = world->resources().Load<eng::Sprite>("UI/Sprites/Button");

    auto make = [&](const char* name, eng::Transform* parent) {
      eng::GameObject* go = world->CreateGameObject(name);
      auto* rt = go->AddComponent<eng::RectTransform>();
      if (parent) rt->SetParent(parent, false);
      return rt;
    };
    eng::RectTransform* canvas = make("Canvas", nullptr);
    canvas->gameObject()->AddComponent<eng::Canvas>();
    canvas->gameObject()->AddComponent<eng::CanvasScaler>()->referenceResolution = {1920, 1080};
    eng::RectTransform* view = make("View", canvas);
    view->StretchToParent(40);
    view->gameObject()->AddComponent<eng::RectMask>();
    auto* scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
    content = make("Content", view);
    content->ApplyAnchorPreset("top-stretch");
    auto* grid = content->gameObject()->AddComponent<eng::GridLayoutGroup>();
    grid->cellSize = {260, 120};
    grid->spacing = {16, 16};
    content->gameObject()->AddComponent<eng::ContentSizeFitter>()->verticalFit = eng::ContentSizeFitter::Fit::PreferredSize;
    scroll->SetContent(content);
    // A button is two controls: its image and its label.
    for (int i = 0; i < buttons; ++i) {
      eng::RectTransform* b = make("Button", content);
      auto* img = b->gameObject()->AddComponent<eng::Image>();
      img->sprite = sprite;
      img->type = eng::Image::Type::Sliced;
      b->gameObject()->AddComponent<eng::Button>();
      eng::RectTransform* l = make("Label", b);
      l->StretchToParent(10);
      auto* t = l->gameObject()->AddComponent<eng::Text>();
      t->font = "UI/Fonts/LeagueSpartan-Bold.otf";
      t->fontSize = 36;
      t->SetText("Item " + std::to_string(i));
      controls += 2;
    }
  }
};

void BM_UiLayoutAndDraw(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)) / 2);
  eng::UiSystem* ui = s.world->GetService<eng::UiSystem>();
  eng::UiDrawList list;
  s.world->Step(1.0 / 60);
  ui->BuildDrawList(list);  // first frame: text textures
  float y = 0;
  for (auto _ : state) {
    y = y > 100 ? 0 : y + 3;  // stays within the list, so every row is drawn
    s.content->SetAnchoredPosition({0, y});
    ui->InvalidateLayout();
    ui->UpdateLayout();
    ui->BuildDrawList(list);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["controls"] = s.controls;
  state.counters["quads"] = static_cast<double>(list.size());
}
BENCHMARK(BM_UiLayoutAndDraw)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Hit testing a touch on the same screen (what every touch and "is this finger over a
// control" costs).
void BM_UiRaycast(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)) / 2);
  eng::UiSystem* ui = s.world->GetService<eng::UiSystem>();
  s.world->Step(1.0 / 60);
  ui->UpdateLayout();
  for (auto _ : state) benchmark::DoNotOptimize(ui->Raycast({640, 360}));
  state.counters["controls"] = s.controls;
}
BENCHMARK(BM_UiRaycast)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
