#pragma once
// The lose popup, opened at once on a loss with [int lose type, int map id, int coins]
// (type 0: the player was caught, so it offers a revival; any other: time ran out, so it
// offers 20 more seconds). The match is stopped behind it.
//   - revival ("revival_lose") / add time ("add_time_lose"): on a watched video the match
//     goes on (Revival() / AddTime(20)) and the popup slides away; the loss is not counted;
//   - no thanks: the loss is counted for the map, the popup slides away and the consolation
//     popup opens at once with the coins.
// Every tap during a slide does nothing; a failed video leaves the popup as it was.
#include "engine/core/Object.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

class LosePopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  eng::Ref<eng::GameObject> dieGroup, timeupGroup, revivalExtraFrame;
  eng::Ref<eng::Button> addTimeButton, revivalButton, noThanksButton;
  int curMapId = -1;
  int coinNum = 0;

  static constexpr int kAddTimeSeconds = 20;

  void Init(const API::UI::UIParams& initParams) override;
  void Start() override;
  void OnAddTimeButtonClick();
  void OnRevivalButtonClick();
  void OnNoThankButtonClick();
  // Not wired to a button: an interstitial ("home"), then the loss is counted and the popup
  // slides out to Home.
  void OnHomeButtonClick();

  // Fields: "dieGroup", "timeupGroup", "revivalExtraFrame", "addTimeButton",
  // "revivalButton", "noThanksButton" (object paths), plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  void SlideOut(std::function<void()> after);
};
