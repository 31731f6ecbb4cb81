#pragma once
// One milestone of the lucky spin's bar: its prize, the spin count that unlocks it, and a
// button that claims it once CurNumSpin has reached that count and it was not claimed
// before. Claiming grants the prize at once (even while the wheel turns) and shows it in
// the prize popup. A claimed milestone keeps showing the prize it had; an unclaimed one
// shows its backup when the primary is a skin or hammer the player owns.
#include "engine/core/Math.h"
#include "game/data/LuckySpinDatabaseTolvik.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace eng

class LuckySpinExtraItemControllerTolvik : public API::UI::BaseUIComp {
 public:
  eng::Image* itemIcon = nullptr;
  eng::Text* itemNum = nullptr;
  eng::Text* stepNum = nullptr;
  eng::Button* button = nullptr;
  // Looks that follow the state (optional): ready to claim, claimed.
  eng::GameObject* readyGroup = nullptr;
  eng::GameObject* claimedGroup = nullptr;
  bool isPrimaryPrize = true;
  PrizeDataTolvik primaryPrize;
  PrizeDataTolvik backUpPrize;
  int numUnlock = 0;
  int itemId = 0;

  void Setup(int id, const LuckySpinExtraPrizeDataTolvik& data);
  void UpdateState();
  void UpdateData();
  void SetupPrimaryPrize();
  void SetupBackupPrize();
  void OnButtonClick();
  bool IsClaimed() const;
  bool CanClaim() const;

  // Fields: "itemIcon", "itemNum", "stepNum", "button", "readyGroup", "claimedGroup"
  // (object paths).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;

 private:
  void Show(const PrizeDataTolvik& prize);
  eng::Vector2 iconBox_;
};
