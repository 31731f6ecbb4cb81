#pragma once
// The prize popup: a row of prizes under a title, in one of two modes chosen by the opener.
//   Mode 0 (lucky spin, milestones, daily gift): the prizes were already granted. A claim
//     button closes it, and it closes by itself 3 to 5 s (game time) after opening.
//   Mode 1 (any other value; the progress gift): nothing is granted yet. The video button
//     grants every prize plus one bonus gem when the rewarded video is watched; a video
//     that fails or is skipped leaves the popup as it was. No thanks closes it with nothing.
//
// Opened with CanvasManager::OpenUI(UIConfigTolvik::Prize, {std::vector<PrizeDataTolvik>, int mode}, 99).
// Granting: coins and gems are added to the profile's amounts (the counters update at
// once); a skin or hammer is unlocked and equipped by name.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/data/PrizeDataTolvik.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class Transform;
}  // namespace eng

class PrizeItemControllerTolvik;

class PrizePopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  std::string itemPrefab = "UI/PrizeItem";  // template of one prize entry
  eng::Ref<eng::Transform> itemParent;      // where the entries go (a layout row)
  eng::Ref<eng::Button> claimButton, videoButton, noThanksButton;
  std::vector<eng::Ref<PrizeItemControllerTolvik>> items;  // grows as needed, reused
  std::vector<PrizeDataTolvik> prizeData;                  // the prizes on show
  int mode = 0;

  static constexpr float kAutoCloseMin = 3.0f, kAutoCloseMax = 5.0f;

  void Init(const API::UI::UIParams& initParams) override;
  void Close() override;
  void Start() override;
  void OnClaimButtonClick();
  void OnVideoButtonClick();
  void OnNoThanksButtonClick();

  // Fields: "itemPrefab" (template path), "itemParent", "claimButton", "videoButton",
  // "noThanksButton" (object paths), plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  void ShowItems();
  void GrantAll();
};
