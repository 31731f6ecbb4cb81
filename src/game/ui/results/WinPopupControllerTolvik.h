#pragma once
// The win popup, opened two seconds after a win with [int coins, int gems, Team team].
//
// Opening pays the coins and gems at once and slides in with the multiplier arrow already
// running; when it is in place the confetti bursts, the progress gift advances (the buttons
// stay inert until it has finished) and the no-thanks button grows in 2 s later.
//   - video ("win_ads"): on a watched video the arrow stops, one bonus gem and
//     coins × (multiplier − 1) are booked and fly into the counters, and the popup leaves
//     for Home 0.5 s after the coins land; a failed video changes nothing;
//   - no thanks: an interstitial ("win_no_thanks"), then the popup slides out to Home.
// The plus text shows the coins the video would add at the arrow's position.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class Image;
class RectTransform;
class Text;
struct Sprite;
}  // namespace eng

class CurrencyGetEffectControllerTolvik;
class ProgressGiftControllerTolvik;
class UiConfettiControllerTolvik;

class WinPopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  eng::Ref<ProgressGiftControllerTolvik> progressGift;
  eng::Ref<CurrencyGetEffectControllerTolvik> currencyGetCoinEffect, currencyGetGemEffect;
  eng::Ref<eng::Text> baseRewardCoinNum, baseRewardGemNum, coinPlusText;
  eng::Ref<eng::Button> videoButton, noThanksButton;
  eng::Ref<eng::RectTransform> arrow;
  std::vector<eng::Ref<UiConfettiControllerTolvik>> winEffect;
  eng::Ref<eng::Image> title;
  std::vector<std::shared_ptr<eng::Sprite>> titleSprites;  // [0] hider win, [1] seeker win
  eng::Ref<eng::Text> titleText;                            // optional, with titleTexts
  std::vector<std::string> titleTexts;                      // [0] hider win, [1] seeker win
  eng::Tween arrowTween;
  int baseRewardCoin = 0, baseRewardGem = 0;

  static constexpr float kArrowStartX = 10, kArrowY = 51, kArrowEndX = 400;
  static constexpr float kCountTime = 0.45f;  // the base rewards count up while it slides in (0.5 s)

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

  // Fields: "progressGift", "currencyGetCoinEffect", "currencyGetGemEffect",
  // "baseRewardCoinNum", "baseRewardGemNum", "coinPlusText", "videoButton", "noThanksButton",
  // "arrow", "title", "titleText" (object paths), "winEffect" [paths], "titleSprites" [sprite
  // paths], "titleTexts" [texts], plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::Routine WaitShowNoThanks();
  void OnSlideIn();
  eng::Tween countTween_, noThanksTween_;
  eng::Coroutine noThanksWait_;
};
