#pragma once
// The fly-in that "delivers" a reward to a counter: each icon in turn flies from startTarget
// to endTarget (0.15 s apart, 0.3 s of flight, a 0.05 s bump up and back) with a clink, and
// when the last one has landed the counter of `type` is told the profile's amount
// (UpdateCoinText / UpdateGemText), so a reward booked with UpdateCoinNum / UpdateGemNum
// ticks up as the icons land. With N icons it lasts (N - 1) x 0.15 + 0.4 s of game time.
// Starting it again while it runs drops the first run, completion included.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/data/CurrencyTolvik.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class Transform;
}

class CurrencyGetEffectControllerTolvik : public API::UI::BaseUIComp {
 public:
  CurrencyTolvik type = CurrencyTolvik::Coin;   // "currency": "Coin" | "Gem"
  std::vector<eng::Ref<eng::Transform>> currencyIcon;  // "currencyIcon": object paths
  eng::Ref<eng::Transform> startTarget;        // "startTarget"
  eng::Ref<eng::Transform> endTarget;          // "endTarget"
  eng::Tween effectTween;

  static constexpr float kIconGap = 0.15f;
  static constexpr float kFlight = 0.3f;
  static constexpr float kBump = 0.05f;

  // onComplete may be empty.
  void PlayEffect(std::function<void()> onComplete = {});

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void OnEnable() override;

 private:
  void HideIcons();
};
