/*
 * Fills one calendar card, tracks its state and pays its prizes. Setup stores the day's data and
 * the popup's callback, then UpdateData picks primary or backup for each prize and UpdateStage
 * switches buttons and groups. A free tap or a watched video both end in Claim, which pays exactly
 * the choice kept in isPrimaryPrize. Claim calls back last, and the popup answers by running
 * UpdateData and UpdateStage on its cards.
 */
#include "game/ui/rewards/DailyGiftItemControllerTolvik.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/api/AdPlacements.h"
#include "game/api/LogEventManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/PrizeRule.h"
#include "game/ui/rewards/RewardPrizes.h"

void DailyGiftItemControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  eng::JsonNode icons = f["itemIcon"];
  // itemIcon and iconBox_ grow together, an unresolved icon adding a null and an empty box, so
  // that one index fits both lists.
  for (size_t i = 0; i < icons.size(); ++i) {
    eng::Image* icon = ctx.ResolveComponent<eng::Image>(icons[i]);
    itemIcon.push_back(icon);
    auto* rt = icon ? icon->gameObject()->GetComponent<eng::RectTransform>() : nullptr;
    // The size is taken once at loading, so ShowPrize is given the same box at every refresh,
    // whatever size the icon has by then.
    iconBox_.push_back(rt ? rt->sizeDelta() : eng::Vector2{});
  }
  eng::JsonNode nums = f["itemNum"];
  for (size_t i = 0; i < nums.size(); ++i) itemNum.push_back(ctx.ResolveComponent<eng::Text>(nums[i]));
  if (f.Has("dayText")) dayText = ctx.ResolveComponent<eng::Text>(f["dayText"]);
  if (f.Has("button")) button = ctx.ResolveComponent<eng::Button>(f["button"]);
  if (f.Has("passGroup")) passGroup = ctx.ResolveObject(f["passGroup"]);
  if (f.Has("curGroup")) curGroup = ctx.ResolveObject(f["curGroup"]);
  if (f.Has("watchButton")) watchButton = ctx.ResolveComponent<eng::Button>(f["watchButton"]);
  if (f.Has("lockGroup")) lockGroup = ctx.ResolveObject(f["lockGroup"]);
}

void DailyGiftItemControllerTolvik::Start() {
  if (button) button->onClick.AddListener([this] { OnButtonClick(); });
  if (watchButton) watchButton->onClick.AddListener([this] { OnVideoButtonClick(); });
}

void DailyGiftItemControllerTolvik::Setup(DailyItemState state, int day, eng::Color dayTextColor,
                                          const DailyPrizeDataTolvik& data, std::function<void()> onClaim) {
  prize = data.Prize;
  if (dayText) {
    dayText->SetText("Day" + std::to_string(day));
    dayText->color = dayTextColor;
  }
  // Sized to the new prizes before UpdateData fills it; an entry left false would make Claim pay
  // the backup.
  isPrimaryPrize.assign(prize.size(), false);
  onDayClaim = std::move(onClaim);
  UpdateData();
  UpdateStage(state);
}

// Repeats the ownership test for each prize, because a skin or hammer may have been gained
// elsewhere since the last call. Without a profile nothing counts as owned and the primaries are
// shown.
void DailyGiftItemControllerTolvik::UpdateData() {
  auto* profile = DynamicDataManagerTolvik::Ins;
  isPrimaryPrize.resize(prize.size(), false);
  for (size_t j = 0; j < prize.size(); ++j) {
    if (profile && PrizeRule::IsOwned(prize[j].PrimaryPrize, *profile)) {
      isPrimaryPrize[j] = false;
      SetupBackupPrize(int(j));
    } else {
      isPrimaryPrize[j] = true;
      SetupPrimaryPrize(int(j));
    }
  }
  // Icon widgets beyond the card's prizes stay empty.
  for (size_t j = prize.size(); j < itemIcon.size(); ++j)
    if (itemIcon[j]) itemIcon[j]->gameObject()->SetActive(false);
  for (size_t j = prize.size(); j < itemNum.size(); ++j)
    if (itemNum[j]) itemNum[j]->gameObject()->SetActive(false);
}

// An index past the prizes is ignored, and a card with fewer widgets than prizes passes null for
// the missing icon or text. Such a prize is still paid by Claim, which does not look at the
// widgets.
void DailyGiftItemControllerTolvik::SetupPrimaryPrize(int id) {
  const size_t j = size_t(id);
  if (j >= prize.size()) return;
  eng::Image* icon = j < itemIcon.size() ? itemIcon[j] : nullptr;
  eng::Text* num = j < itemNum.size() ? itemNum[j] : nullptr;
  if (icon) icon->gameObject()->SetActive(true);
  const PrizeDataTolvik& p = prize[j].PrimaryPrize;
  reward::ShowPrize(world(), p, icon, num, j < iconBox_.size() ? iconBox_[j] : eng::Vector2{});
  // A skin or hammer picture is drawn a little smaller than the amounts' icons.
  const bool item = p.Type == PrizeTypeTolvik::Skin || p.Type == PrizeTypeTolvik::Hammer;
  // Applied after ShowPrize, so that this scale is the one that stands.
  if (icon && item) icon->transform()->SetLocalScale({0.7f, 0.7f, 0.7f});
}

void DailyGiftItemControllerTolvik::SetupBackupPrize(int id) {
  const size_t j = size_t(id);
  if (j >= prize.size()) return;
  eng::Image* icon = j < itemIcon.size() ? itemIcon[j] : nullptr;
  if (icon) icon->gameObject()->SetActive(true);
  reward::ShowPrize(world(), prize[j].BackUpPrize, icon, j < itemNum.size() ? itemNum[j] : nullptr,
                    j < iconBox_.size() ? iconBox_[j] : eng::Vector2{});
}

// Each widget belongs to a single state, so every call sets all of them and nothing from the
// previous state stays visible. state_ is stored as well, because the click handlers test it and
// not the widgets.
void DailyGiftItemControllerTolvik::UpdateStage(DailyItemState state) {
  state_ = state;
  if (button) button->SetInteractable(state == DailyItemState::Current);
  if (passGroup) passGroup->SetActive(state == DailyItemState::Pass);
  if (curGroup) curGroup->SetActive(state == DailyItemState::Current);
  if (watchButton) watchButton->gameObject()->SetActive(state == DailyItemState::Video);
  if (lockGroup) lockGroup->SetActive(state == DailyItemState::Lock);
}

void DailyGiftItemControllerTolvik::OnButtonClick() {
  if (state_ != DailyItemState::Current) return;  // the button is interactable only then
  reward::PlayButtonSound();
  Claim();
}

void DailyGiftItemControllerTolvik::OnVideoButtonClick() {
  // videoPending_ keeps a second tap from requesting another video while the first is still open.
  if (state_ != DailyItemState::Video || videoPending_) return;
  reward::PlayButtonSound();
  if (auto* log = API::LogEvent::LogEventManager::Ins) log->LogFirebaseEvent("Reward_UI", {{"ui", "daily"}});
  videoPending_ = true;
  // The card may be destroyed before the ad answers. The weak token tells the callback so, and it
  // must be tested before any member is touched.
  std::weak_ptr<const void> alive = LifetimeToken();
  API::Ads::ShowRewardedAt(API::Ads::Placement::DailyVideo, [this, alive](bool rewarded) {
    if (alive.expired()) return;
    // Cleared whatever the result, so that a failed video can be tried again.
    videoPending_ = false;
    // The state is tested once more, since a refresh during the video may have moved the card on.
    if (rewarded && state_ == DailyItemState::Video) Claim();
  });
}

// The profile is needed for everything here, so without one nothing is counted, paid or shown.
void DailyGiftItemControllerTolvik::Claim() {
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile) return;
  // The count and the date are stored before the callback, because the popup works out all card
  // states from them: with 2 claimed, this makes it 3 and the card at index 2 becomes Pass.
  profile->SetCurDailyGift(profile->CurDailyGift() + 1);
  profile->SetPreDailyGiftTime(world().clock().Today());
  std::vector<PrizeDataTolvik> granted;
  for (size_t j = 0; j < prize.size(); ++j) {
    // Uses the choice made for display instead of testing ownership again. Two prizes with the
    // same skin would otherwise change the second one as soon as the first is granted.
    const PrizeDataTolvik& p = j < isPrimaryPrize.size() && isPrimaryPrize[j] ? prize[j].PrimaryPrize : prize[j].BackUpPrize;
    granted.push_back(p);
    reward::GrantPrize(p, *profile);
  }
  reward::OpenPrizePopup(world(), std::move(granted));
  // Copied first: the popup's refresh may set this card up again.
  if (auto claimed = onDayClaim) claimed();
}
