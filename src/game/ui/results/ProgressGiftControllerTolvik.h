#pragma once
// The progress gift inside the win popup: the next skin or hammer the player can earn by
// winning, as a picture that fills up one third per counted win, with a percentage.
//
// Setup(onComplete), once per win popup:
//   - no unowned skin or hammer left in the gift list from CurProgressGift on: onComplete
//     runs at once, no win is counted and the widget stays invisible (scale 0);
//   - otherwise TotalWinNum grows by one, the widget pops in (scale 0 → 1.5, 0.2 s,
//     out-back) and the fill moves from (w mod 3)/3 to the next third (0.15 s) with the
//     percentage following (0%, 33%, 67%, 100%), all on unscaled time; then onComplete runs
//     and, when the fill is full, CurProgressGift moves past this gift and the prize popup
//     opens in offer mode with it.
// The widget's scale is 0 whenever it is enabled.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/data/PrizeDataTolvik.h"
#include "game/ui/framework/BaseUIComp.h"
#include "game/ui/results/PrizeIcon.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class ProgressGiftControllerTolvik : public API::UI::BaseUIComp {
 public:
  eng::Ref<eng::Image> backImage;  // "backImage": the gift's picture, dimmed
  eng::Ref<eng::Image> fillImage;  // "fillImage": the same picture, a filled image
  eng::Ref<eng::Text> percentText; // "percentText"
  PrizeDataTolvik curPrize;        // the gift on show
  PrizeIconStyle iconStyle;        // "maxIconSize", stand-ins (PrizeIcon.h)
  eng::Color backColor{0.16f, 0.18f, 0.32f, 0.55f};  // "backColor": the dimmed picture's tint

  static constexpr float kPopScale = 1.5f, kPopTime = 0.2f, kFillTime = 0.15f;

  void Setup(std::function<void()> onComplete);
  // Finds the gift from CurProgressGift upward and shows it; false when none is left.
  bool SetupPrize();
  // round(fill × 100) + "%", halves to even (1/3 → "33%", 2/3 → "67%").
  static std::string PercentText(float fill);
  // True while the pop-in or the fill runs.
  bool IsAnimating() const;

  void OnEnable() override;
  void OnDisable() override;
  // Fields: "backImage", "fillImage", "percentText" (object paths), "backColor", plus
  // PrizeIconStyle's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::Tween popTween_, fillTween_;
};
