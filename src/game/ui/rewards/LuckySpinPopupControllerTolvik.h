#pragma once
// The lucky-spin popup: an eight-slot prize wheel, a free spin every two hours of wall-clock
// time (stored, so it holds across restarts) with an hh:mm:ss countdown on its button, a
// spin after a rewarded video at any time, and the bar of milestone prizes that every spin
// counts toward.
//
// - Opening: the slots and milestones are set up once (the cumulative weights in
//   percentSpin, the markers placed along the bar by NumGet / last NumGet); later openings
//   only refresh which prize (primary or backup) each shows. Then the bar, the countdown
//   and the slide in.
// - A spin (free or video) raises CurNumSpin and refreshes the bar before the wheel turns,
//   so a milestone reached by this spin can be claimed while the wheel still turns. The
//   slot is drawn in 0 ... the sum of weights (one more value than the weights), the prize
//   on show in that slot is granted when the wheel rests and shown in the prize popup.
// - While the popup slides or the wheel turns, or a video is on its way, the back, free and
//   video buttons do nothing; the milestone buttons stay usable.
// - The bar's arrow follows the spin count and stays at the bar's end past the last
//   milestone; the fill is full from there on.
// - A clock set back never lengthens the wait beyond two hours (RewardPrizes.h).
// - Leaving: an interstitial ("spin_back"), the slide out, then Home.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace eng
class LuckySpinControllerTolvik;
class LuckySpinExtraItemControllerTolvik;
class LuckySpinItemControllerTolvik;

class LuckySpinPopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  static constexpr float kMarkerHeight = 130.0f;

  eng::Button* backButton = nullptr;
  eng::Button* freeSpinButton = nullptr;
  eng::Button* videoSpinButton = nullptr;
  eng::Text* freeSpinText = nullptr;
  std::vector<LuckySpinItemControllerTolvik*> spinItem;
  std::vector<LuckySpinExtraItemControllerTolvik*> spinExtraItem;
  LuckySpinControllerTolvik* spin = nullptr;
  eng::Text* curSpinNumText = nullptr;
  eng::RectTransform* arrowRect = nullptr;
  eng::Image* extraPrizeFill = nullptr;
  std::vector<int> percentSpin;
  int curPrizeId = 0;
  // A line under the buttons that reads `hintTurning` while the wheel turns, else `hintIdle`.
  eng::Text* hintText = nullptr;
  std::string hintIdle = "Every spin fills the bar!";
  std::string hintTurning = "Good luck!";

  void Init(const API::UI::UIParams& initParams) override;
  void OnBackButtonClick();
  void OnFreeSpinButtonClick();
  void OnVideoSpinButtonClick();
  int GetItemId();
  void GetPrize();
  void OnCompleteSpin();
  void UpdateExtraPrizeBar();
  // "hh:mm:ss" for whole seconds s (each part with a leading 0 below 10).
  static std::string FormatCountdown(long long s);

  // Fields: "backButton", "freeSpinButton", "videoSpinButton", "freeSpinText",
  // "spinItem" [paths], "spinExtraItem" [paths], "spin", "curSpinNumText", "arrowRect",
  // "extraPrizeFill", "hintText" (object paths), "hintIdle", "hintTurning", plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;

 private:
  eng::Routine CountDown();
  void StartCountDown();
  void StartSpin();
  float BarWidth() const;
  eng::Coroutine countDown_;
  bool videoPending_ = false;
};
