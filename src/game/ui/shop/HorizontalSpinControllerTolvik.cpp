/*
 * Rolls a row of item widgets past a middle slot and reports the candidate that stops there. Setup
 * shuffles the candidates, lays them out and starts the Spin coroutine, which shifts the widgets
 * one slot down per step, slower towards the end, and then calls onComplete with the winner's Id.
 * There is one position more than there are widgets: the last is the entry point, where a widget
 * leaving slot 0 comes back in.
 */
#include "game/ui/shop/HorizontalSpinControllerTolvik.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/api/SoundManager.h"
#include "game/ui/icons/ItemIconsTolvik.h"
#include "game/ui/shop/RollItemControllerTolvik.h"

void HorizontalSpinControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  // A number of steps, not a duration; StepTime decides how long each step lasts.
  moveTime = f.GetInt("moveTime", moveTime);
  if (moveTime < 1) f["moveTime"].Fail("at least one step");
  if (f.Has("movePos")) {
    movePos.clear();
    for (size_t i = 0; i < f["movePos"].size(); ++i)
      movePos.push_back(ctx.ResolveComponent<eng::RectTransform>(f["movePos"][i]));
  }
  if (f.Has("spinItem")) {
    spinItem.clear();
    for (size_t i = 0; i < f["spinItem"].size(); ++i)
      spinItem.push_back(ctx.ResolveComponent<RollItemControllerTolvik>(f["spinItem"][i]));
  }
  if (movePos.size() < 2) f["movePos"].Fail("at least two slot positions");
  if (spinItem.size() + 1 != movePos.size())
    f["spinItem"].Fail("one widget fewer than there are slot positions (" + std::to_string(movePos.size() - 1) + ")");
}

bool HorizontalSpinControllerTolvik::SetupSkin(const std::vector<int>& data, std::function<void(int)> done) {
  std::vector<SpinData> c;
  for (int id : data) c.push_back({id, ItemIconsTolvik::SkinIcon(world(), id)});
  return Setup(std::move(c), std::move(done));
}

bool HorizontalSpinControllerTolvik::SetupBox(const std::vector<int>& data, std::function<void(int)> done) {
  std::vector<SpinData> c;
  for (int id : data) c.push_back({id, ItemIconsTolvik::HammerIcon(world(), id)});
  return Setup(std::move(c), std::move(done));
}

// Any roll in progress is dropped and its callback is never called. On false nothing rolls, and
// the new callback isn't called either.
bool HorizontalSpinControllerTolvik::Setup(std::vector<SpinData> candidates, std::function<void(int)> done) {
  StopAllCoroutines();
  spinning_ = false;
  onComplete = std::move(done);
  listData = std::move(candidates);
  if (listData.empty() || movePos.size() < 2 || spinItem.size() + 1 != movePos.size()) return false;
  // A uniform shuffle (Fisher–Yates) on the game's generator.
  eng::Random& rng = world().random();
  // This shuffle decides the winner, as the roll itself is fixed: after N steps the middle slot m
  // shows candidate (m + N) % L. With m = 3, N = 100 and L = 4 that is index 3.
  for (size_t i = listData.size(); i > 1; --i) std::swap(listData[i - 1], listData[static_cast<size_t>(rng.Range(0, static_cast<int>(i)))]);
  const size_t L = listData.size();
  for (size_t k = 0; k < spinItem.size(); ++k)
    spinItem[k]->Setup(static_cast<int>(k), static_cast<int>(k % L), movePos[k]->transform()->position(), listData[k % L].Icon);
  StartCoroutine(Spin());
  spinning_ = true;
  return true;
}

// With 100 steps, step 70 takes 0.05 s, step 71 0.06 s, step 90 0.25 s and step 99 0.70 s. Below
// 30 steps even the first is slower than 0.05 s.
float HorizontalSpinControllerTolvik::StepTime(int i, int steps) {
  // 0.05 s until step steps − 30, then 0.01 s longer each step over twenty steps (0.06 …
  // 0.25), then 0.05 s longer each step over the last nine (0.30 … 0.70).
  float t = 0.05f;
  for (int j = 0; j <= i; ++j) {
    if (j > steps - 10)
      t += 0.05f;
    else if (j > steps - 30)
      t += 0.01f;
  }
  return t;
}

// Adds up the waits of Spin, including its closing 0.5 s, so the two must change together. 100
// steps take about 11.65 s.
double HorizontalSpinControllerTolvik::RollSeconds(int steps) {
  double total = 0.5;
  for (int i = 0; i < steps; ++i) total += StepTime(i, steps);
  return total;
}

RollItemControllerTolvik* HorizontalSpinControllerTolvik::MiddleItem() const {
  // Half the number of positions, rounded down: 7 positions give slot 3.
  const int middle = static_cast<int>(std::floor(static_cast<double>(movePos.size()) * 0.5));
  for (RollItemControllerTolvik* w : spinItem)
    if (w->moveToId == middle) return w;
  return nullptr;
}

eng::Routine HorizontalSpinControllerTolvik::Spin() {
  const int P = static_cast<int>(movePos.size());
  const int L = static_cast<int>(listData.size());
  auto pos = [this](int slot) { return movePos[static_cast<size_t>(slot)]->transform()->position(); };
  for (int i = 0; i < moveTime; ++i) {
    const float t = StepTime(i, moveTime);
    for (RollItemControllerTolvik* w : spinItem) {
      int target = w->moveToId - 1;
      if (target < 0) {
        // Out at slot 0, back in at the entry slot with the candidate P − 1 further on.
        int next = w->itemId + (P - 1);
        // Six positions and four candidates show 0, 1, 2, 3, 0; the widget leaving with 0 returns
        // with 5 % 4 = 1, which continues the row.
        if (next >= L) next %= L;
        w->Setup(P - 2, next, pos(P - 1), listData[static_cast<size_t>(next)].Icon);
        target = P - 2;
      }
      w->MoveToPos(target, pos(target + 1), pos(target), t);
    }
    if (auto* sound = API::Sound::SoundManager::Ins) sound->PlaySFX(kStepSound, false, nullptr, false);
    co_await eng::WaitForSecondsRealtime(t);
  }
  co_await eng::WaitForSecondsRealtime(0.5);
  spinning_ = false;
  if (RollItemControllerTolvik* winner = MiddleItem()) {
    winner->ScaleUp();
    if (onComplete) onComplete(listData[static_cast<size_t>(winner->itemId)].Id);
  }
}

// A roll cut off here reports no winner and doesn't resume on enabling; Setup has to start a new
// one.
void HorizontalSpinControllerTolvik::OnDisable() {
  StopAllCoroutines();
  spinning_ = false;
}
