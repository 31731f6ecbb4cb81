#pragma once
// One slot of the prize wheel: shows its primary prize, or its backup prize when the
// primary is a skin or hammer the player already owns (the backup is not tested in turn).
#include "engine/core/Math.h"
#include "game/data/LuckySpinDatabaseTolvik.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class LuckySpinItemControllerTolvik : public API::UI::BaseUIComp {
 public:
  eng::Image* itemIcon = nullptr;
  eng::Text* itemNum = nullptr;
  bool isPrimaryPrize = true;
  PrizeDataTolvik primaryPrize;
  PrizeDataTolvik backUpPrize;

  void Setup(const LuckySpinPrizeDataTolvik& data);
  // Chooses primary or backup against the profile and shows it.
  void UpdateData();
  void SetupPrimaryPrize();
  void SetupBackupPrize();
  // The prize on show: the primary when isPrimaryPrize, else the backup.
  const PrizeDataTolvik& GetPrizeData() const { return isPrimaryPrize ? primaryPrize : backUpPrize; }

  // Fields: "itemIcon", "itemNum" (object paths).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  void Show(const PrizeDataTolvik& prize);
  eng::Vector2 iconBox_;  // the icon's authored size: pictures are shrunk to fit it
};
