/*
 * Picks the next gift to earn, counts a win towards it and animates the picture filling up. Setup
 * calls SetupPrize to choose the gift, then chains two tweens: the pop-in starts the fill when it
 * completes, and the fill reports to the caller and may open the prize popup. Progress lives in
 * the profile as a win total and a gift index, while curPrize carries the chosen gift to the end
 * of the chain. The widget must be enabled before Setup, since enabling resets its scale.
 */
#include "game/ui/results/ProgressGiftControllerTolvik.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/data/ProgressGiftDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"

void ProgressGiftControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("backImage")) backImage = ctx.ResolveComponent<eng::Image>(f["backImage"]);
  if (f.Has("fillImage")) fillImage = ctx.ResolveComponent<eng::Image>(f["fillImage"]);
  if (f.Has("percentText")) percentText = ctx.ResolveComponent<eng::Text>(f["percentText"]);
  backColor = f.GetColor("backColor", backColor);
  iconStyle.Read(f);
}

void ProgressGiftControllerTolvik::OnEnable() { transform()->SetLocalScale({0, 0, 0}); }

// Both stages are stopped, since either may be the one running when the widget is disabled.
void ProgressGiftControllerTolvik::OnDisable() {
  popTween_.Kill();
  fillTween_.Kill();
}

bool ProgressGiftControllerTolvik::IsAnimating() const { return popTween_.IsActive() || fillTween_.IsActive(); }

// nearbyint follows the current floating-point rounding mode, which is to-even by default; a plain
// cast would cut 66.7 down to 66.
std::string ProgressGiftControllerTolvik::PercentText(float fill) {
  return std::to_string(static_cast<int>(std::nearbyint(fill * 100.0f))) + "%";
}

// Changes the profile as well as the pictures: the index of the gift found is stored. When it
// returns false, the index, curPrize and both images are left as they were.
bool ProgressGiftControllerTolvik::SetupPrize() {
  auto* data = StaticDataManagerTolvik::Ins;
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!data || !data->ProgressGiftData || !profile) return false;
  const auto& gifts = data->ProgressGiftData->PrizeData;
  // A negative index is raised to 0 first, because the cast to size_t would turn it into a huge
  // number and end the search at once.
  for (size_t i = static_cast<size_t>(std::max(0, profile->CurProgressGift())); i < gifts.size(); ++i) {
    const PrizeDataTolvik& prize = gifts[i].PrimaryPrize;
    // Only skins and hammers can pass this test, so coin and gem entries in the list are skipped
    // along with items already owned.
    const bool unowned = (prize.Type == PrizeTypeTolvik::Skin && !profile->IsSkinUnlock(prize.Value)) ||
                         (prize.Type == PrizeTypeTolvik::Hammer && !profile->IsHammerUnlock(prize.Value));
    if (!unowned) continue;
    curPrize = prize;
    if (eng::Image* back = backImage.get()) {
      iconStyle.Apply(*back, prize, world());
      // Apply writes its own tint to the image, so the dimmed colour has to be set after it.
      back->color = backColor;
    }
    if (eng::Image* fill = fillImage.get()) iconStyle.Apply(*fill, prize, world());
    // Storing the index found lets Setup step past this gift with a plain + 1. From index 2 with
    // gifts 2 and 3 owned, 4 is stored, and a full bar makes it 5.
    profile->SetCurProgressGift(static_cast<int>(i));
    return true;
  }
  return false;
}

// The win is saved before the animation starts, so it counts even if the widget is disabled
// halfway. Each call with a gift left counts one more win.
void ProgressGiftControllerTolvik::Setup(std::function<void()> onComplete) {
  popTween_.Kill();
  fillTween_.Kill();
  if (!SetupPrize()) {
    if (onComplete) onComplete();
    return;
  }
  auto* profile = DynamicDataManagerTolvik::Ins;
  const int steps = GameplayConstantTolvik::NumGetGiftProgress;
  const int w = profile->TotalWinNum();
  profile->SetTotalWinNum(w + 1);
  const float start = static_cast<float>(w % steps) / steps;
  float target = static_cast<float>((w + 1) % steps) / steps;
  // The remainder is 0 on the win that completes the gift, which would run the bar backwards. With
  // 3 steps, w = 4 fills from 1/3 to 2/3, and w = 5 fills from 2/3 to 1 instead of to 0.
  if ((w + 1) % steps == 0) target = 1;
  if (eng::Image* fill = fillImage.get()) fill->SetFillAmount(start);
  if (eng::Text* t = percentText.get()) t->SetText(PercentText(start));

  eng::TweenManager& tweens = eng::Tweens(world());
  popTween_ = tweens.Scale(transform(), kPopScale, kPopTime).SetEase(eng::Ease::OutBack).SetUnscaled();
  // The lambda is mutable so that done can be moved on into the fill's callback; in a const lambda
  // the move would silently become a copy.
  popTween_.OnComplete([this, start, target, done = std::move(onComplete)]() mutable {
    fillTween_ = eng::Tweens(world())
                     .Value(start, target, kFillTime,
                            [this](float v) {
                              if (eng::Image* fill = fillImage.get()) fill->SetFillAmount(v);
                              if (eng::Text* t = percentText.get()) t->SetText(PercentText(v));
                            })
                     .SetEase(eng::Ease::Linear)
                     .SetUnscaled()
                     .OnComplete([this, target, done = std::move(done)] {
                       // The caller's callback runs before the prize popup is opened, and it runs
                       // whether or not the bar is full.
                       if (done) done();
                       if (target < 1) return;
                       auto* p = DynamicDataManagerTolvik::Ins;
                       // The index moves on before the offer is answered, so the next search
                       // starts after this gift whether it is taken or declined.
                       if (p) p->SetCurProgressGift(p->CurProgressGift() + 1);
                       // The 1 selects the popup's offer mode, as nothing has been granted at this
                       // point.
                       if (auto* cm = API::UI::CanvasManager::Ins)
                         cm->OpenUI(API::UI::UIConfigTolvik::Prize, {std::vector<PrizeDataTolvik>{curPrize}, 1}, 99);
                     });
  });
}
