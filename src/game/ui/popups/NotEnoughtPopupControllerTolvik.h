#pragma once
// The not-enough popup ("NotEnoughPopup", Init [int kind: 0 coins, -1 coming soon, anything
// else gems]): says what is missing (or that a map is still to come) and offers 5 gems for
// a rewarded video, whichever form shows. A failed or skipped video grants nothing and the
// popup stays; without an ad manager the gems are granted at once.
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

class NotEnoughtPopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  static constexpr int kVideoGems = 5;

  eng::Ref<eng::Button> closeButton;
  std::vector<eng::Ref<eng::Button>> okButton;
  eng::Ref<eng::Button> adsButton;
  eng::Ref<eng::GameObject> coinGroup, gemGroup, comingSoonGroup;

  void Init(const API::UI::UIParams& initParams) override;
  void Start() override;
  void OnCloseButtonClick();
  void OnAdsButtonClick();

  // Fields: "closeButton", "okButton" [paths], "adsButton", "coinGroup", "gemGroup",
  // "comingSoonGroup" (object paths), plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  void GrantVideoGems();
};
