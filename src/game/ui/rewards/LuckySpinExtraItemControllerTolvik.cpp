/*
 * Shows one extra prize that unlocks at a number of spins and pays it once. Setup copies the prize
 * data, UpdateState derives the button and group display from the profile, and UpdateData chooses
 * between primary and backup. Whether the prize is claimed is not stored here but read from the
 * profile each time, so UpdateState has to be called again after the spin count or the claims
 * change.
 */
#include "game/ui/rewards/LuckySpinExtraItemControllerTolvik.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/PrizeRule.h"
#include "game/ui/rewards/RewardPrizes.h"

void LuckySpinExtraItemControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("itemIcon")) itemIcon = ctx.ResolveComponent<eng::Image>(f["itemIcon"]);
  if (f.Has("itemNum")) itemNum = ctx.ResolveComponent<eng::Text>(f["itemNum"]);
  if (f.Has("stepNum")) stepNum = ctx.ResolveComponent<eng::Text>(f["stepNum"]);
  if (f.Has("button")) button = ctx.ResolveComponent<eng::Button>(f["button"]);
  if (f.Has("readyGroup")) readyGroup = ctx.ResolveObject(f["readyGroup"]);
  if (f.Has("claimedGroup")) claimedGroup = ctx.ResolveObject(f["claimedGroup"]);
  // Needs itemIcon resolved above; the size read at loading is the box handed to every later
  // ShowPrize call.
  if (itemIcon)
    if (auto* rt = itemIcon->gameObject()->GetComponent<eng::RectTransform>()) iconBox_ = rt->sizeDelta();
}

void LuckySpinExtraItemControllerTolvik::Start() {
  if (button) button->onClick.AddListener([this] { OnButtonClick(); });
}

void LuckySpinExtraItemControllerTolvik::Setup(int id, const LuckySpinExtraPrizeDataTolvik& data) {
  itemId = id;
  primaryPrize = data.PrimaryPrize;
  backUpPrize = data.BackUpPrize;
  numUnlock = data.NumGet;
  if (stepNum) stepNum->SetText(std::to_string(numUnlock));
  UpdateState();
  UpdateData();
}

// An id that is negative or beyond the profile's list counts as not claimed, as does a missing
// profile.
bool LuckySpinExtraItemControllerTolvik::IsClaimed() const {
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile) return false;
  const auto& claimed = profile->LuckySpinExtraPrizeData;
  return itemId >= 0 && size_t(itemId) < claimed.size() && claimed[size_t(itemId)] > 0;
}

// The threshold is inclusive: with numUnlock 5, four spins are not enough and the fifth unlocks
// the prize.
bool LuckySpinExtraItemControllerTolvik::CanClaim() const {
  auto* profile = DynamicDataManagerTolvik::Ins;
  return profile && profile->CurNumSpin() >= numUnlock && !IsClaimed();
}

void LuckySpinExtraItemControllerTolvik::UpdateState() {
  const bool ready = CanClaim();
  if (button) button->SetInteractable(ready);
  if (readyGroup) readyGroup->SetActive(ready);
  if (claimedGroup) claimedGroup->SetActive(IsClaimed());
}

void LuckySpinExtraItemControllerTolvik::UpdateData() {
  // Tested before ownership, because a skin paid out by this very item is owned from then on and
  // would switch the display to the backup.
  if (IsClaimed()) {
    SetupPrimaryPrize();  // isPrimaryPrize stays as it was
    return;
  }
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (profile && PrizeRule::IsOwned(primaryPrize, *profile)) {
    isPrimaryPrize = false;
    SetupBackupPrize();
  } else {
    isPrimaryPrize = true;
    SetupPrimaryPrize();
  }
}

void LuckySpinExtraItemControllerTolvik::SetupPrimaryPrize() { Show(primaryPrize); }
void LuckySpinExtraItemControllerTolvik::SetupBackupPrize() { Show(backUpPrize); }

void LuckySpinExtraItemControllerTolvik::Show(const PrizeDataTolvik& prize) {
  reward::ShowPrize(world(), prize, itemIcon, itemNum, iconBox_);
}

void LuckySpinExtraItemControllerTolvik::OnButtonClick() {
  // Reached by a tap only while the button is interactable; a direct call obeys the same.
  if (!CanClaim()) return;
  // CanClaim is false without a profile, so from here on the pointer can be used without another
  // test.
  reward::PlayButtonSound();
  auto* profile = DynamicDataManagerTolvik::Ins;
  // Follows the flag from the last UpdateData, so the prize paid is the one on display. The local
  // copy serves both the grant and the popup.
  const PrizeDataTolvik prize = isPrimaryPrize ? primaryPrize : backUpPrize;
  reward::GrantPrize(prize, *profile);
  reward::OpenPrizePopup(world(), {prize});
  // Has to come before UpdateState, which reads LuckySpinExtraPrizeData again to set the button
  // and the claimed group. The icon is left alone, as UpdateData is not called here.
  profile->GetLuckySpinExtraPrizeData(itemId);
  UpdateState();
}
