#pragma once
// The consolation popup, opened by the lose popup's no thanks with [int coins] (a quarter
// of the map's win prize, rounded up). Opening pays the coins at once and starts the
// multiplier arrow; its no-thanks button starts at scale 0 and the template reveals it (a
// delay-show effect on the button).
//   - video ("lose_ads"): on a watched video the arrow stops, coins × (multiplier − 1) more
//     are booked and fly in, and the popup leaves for Home 0.5 s after they land (no gem);
//   - no thanks: an interstitial ("lose_no_thanks"), then the popup slides out to Home.
// The plus text shows the total coins the video would give at the arrow's position.
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class RectTransform;
class Text;
}  // namespace eng

class CurrencyGetEffectControllerTolvik;

class LoseCoinPopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  eng::Ref<CurrencyGetEffectControllerTolvik> currencyGetCoinEffect;
  eng::Ref<eng::Text> baseRewardCoinNum, coinPlusText;
  eng::Ref<eng::Button> videoButton, noThanksButton;
  eng::Ref<eng::RectTransform> arrow;
  eng::Tween arrowTween;
  int baseRewardCoin = 0;

  static constexpr float kArrowStartX = 1, kArrowY = 51, kArrowEndX = 354;

  void Init(const API::UI::UIParams& initParams) override;
  void Close() override;
  void Start() override;
  void ArrowRun();
  int GetRewardNum() const;
  void OnVideoButtonClick();
  void OnNoThanksButtonClick();
  void WaitClosePopup();
  // Rewrites the plus text for the arrow's position (every arrow step does).
  void RefreshPlusText();

  // Fields: "currencyGetCoinEffect", "baseRewardCoinNum", "coinPlusText", "videoButton",
  // "noThanksButton", "arrow" (object paths), plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

};
