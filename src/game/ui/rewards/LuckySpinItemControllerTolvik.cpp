/*
 * Picks and draws the prize of one wheel slot. Setup copies both prizes out of the catalogue row,
 * and UpdateData then tests the primary against the profile and passes the choice to Show.
 * UpdateData can run again at any later time without Setup, since the copies stay here.
 */
#include "game/ui/rewards/LuckySpinItemControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/PrizeRule.h"
#include "game/ui/rewards/RewardPrizes.h"

void LuckySpinItemControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("itemIcon")) itemIcon = ctx.ResolveComponent<eng::Image>(f["itemIcon"]);
  if (f.Has("itemNum")) itemNum = ctx.ResolveComponent<eng::Text>(f["itemNum"]);
  // Read at load, before ShowPrize first fits a picture into this box.
  if (itemIcon)
    if (auto* rt = itemIcon->gameObject()->GetComponent<eng::RectTransform>()) iconBox_ = rt->sizeDelta();
}

void LuckySpinItemControllerTolvik::Setup(const LuckySpinPrizeDataTolvik& data) {
  primaryPrize = data.PrimaryPrize;
  backUpPrize = data.BackUpPrize;
  UpdateData();
}

void LuckySpinItemControllerTolvik::UpdateData() {
  auto* profile = DynamicDataManagerTolvik::Ins;
  // Without a profile ownership can't be tested, so the primary is shown.
  if (profile && PrizeRule::IsOwned(primaryPrize, *profile)) {
    isPrimaryPrize = false;
    SetupBackupPrize();
  } else {
    isPrimaryPrize = true;
    SetupPrimaryPrize();
  }
}

void LuckySpinItemControllerTolvik::SetupPrimaryPrize() { Show(primaryPrize); }
void LuckySpinItemControllerTolvik::SetupBackupPrize() { Show(backUpPrize); }

void LuckySpinItemControllerTolvik::Show(const PrizeDataTolvik& prize) {
  reward::ShowPrize(world(), prize, itemIcon, itemNum, iconBox_);
}
