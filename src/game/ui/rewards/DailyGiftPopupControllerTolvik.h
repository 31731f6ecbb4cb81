#pragma once
// The daily gift calendar, opened over Home. One card per catalogue day; the card after
// the last claimed one (CurDailyGift) is free once a new calendar day has come since the
// last claim (CheckNewDay), and otherwise can be claimed at once for a rewarded video, card
// after card the same day. A complete cycle shows every card claimed until the next new
// day, which starts again at card 1; missed days never reset the cycle. A clock set back
// to a day before the last claim counts that day as the claim's day (RewardPrizes.h).
#include <vector>

#include "engine/core/Math.h"
#include "game/ui/framework/BasePopupMenu.h"
#include "game/ui/rewards/DailyGiftItemControllerTolvik.h"

namespace eng {
class Button;
}

class DailyGiftPopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  std::vector<DailyGiftItemControllerTolvik*> dailyItem;
  eng::Button* backButton = nullptr;
  std::vector<eng::Color> dayTextColor;
  bool isSetData = false;

  void Init(const API::UI::UIParams& initParams) override;
  void SetupItem();
  void UpdateItemState();
  void OnBackButtonClick();
  // The state of card i for d cards claimed in the cycle and whether a new day has come.
  static DailyItemState StateOf(int i, int d, bool newDay);

  // Fields: "dailyItem" [paths], "backButton" (object path), "dayTextColor" [colours],
  // plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;

 private:
  // Steps 1 and 2 of the card states: the claimed count, starting a new cycle when due.
  int ClaimedInCycle(bool* newDay);
};
