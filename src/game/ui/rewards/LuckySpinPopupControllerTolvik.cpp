/*
 * Runs the lucky-spin popup from opening to leaving. Both kinds of spin meet in StartSpin, which
 * counts the spin, draws the slot and starts the wheel; the wheel's callback, OnCompleteSpin,
 * grants the prize and refreshes the slots. isAnimRuning and videoPending_ are the shared locks
 * that the back, free and video handlers test first. The free spin's wait lives in the profile as
 * NextSpinTime, and the CountDown coroutine only displays it and opens the button.
 */
#include "game/ui/rewards/LuckySpinPopupControllerTolvik.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/api/AdPlacements.h"
#include "game/api/LogEventManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/rewards/LuckySpinControllerTolvik.h"
#include "game/ui/rewards/LuckySpinExtraItemControllerTolvik.h"
#include "game/ui/rewards/LuckySpinItemControllerTolvik.h"
#include "game/ui/rewards/RewardPrizes.h"

namespace {
// Null while the static data or its wheel table is absent, so callers test the result before use.
const LuckySpinDatabaseTolvik* Wheel() {
  auto* data = StaticDataManagerTolvik::Ins;
  return data && data->LuckySpinData ? data->LuckySpinData.get() : nullptr;
}
}  // namespace

void LuckySpinPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  auto button = [&](const char* key, eng::Button*& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Button>(f[key]);
  };
  button("backButton", backButton);
  button("freeSpinButton", freeSpinButton);
  button("videoSpinButton", videoSpinButton);
  if (f.Has("freeSpinText")) freeSpinText = ctx.ResolveComponent<eng::Text>(f["freeSpinText"]);
  // List order matters: entry i of spinItem shows catalogue slot i, and a drawn slot number
  // indexes this same list. Milestone markers pair with ExtraPrizeData in the same way.
  eng::JsonNode items = f["spinItem"];
  for (size_t i = 0; i < items.size(); ++i) spinItem.push_back(ctx.ResolveComponent<LuckySpinItemControllerTolvik>(items[i]));
  eng::JsonNode extras = f["spinExtraItem"];
  for (size_t i = 0; i < extras.size(); ++i)
    spinExtraItem.push_back(ctx.ResolveComponent<LuckySpinExtraItemControllerTolvik>(extras[i]));
  if (f.Has("spin")) spin = ctx.ResolveComponent<LuckySpinControllerTolvik>(f["spin"]);
  if (f.Has("curSpinNumText")) curSpinNumText = ctx.ResolveComponent<eng::Text>(f["curSpinNumText"]);
  if (f.Has("arrowRect")) arrowRect = ctx.ResolveComponent<eng::RectTransform>(f["arrowRect"]);
  if (f.Has("extraPrizeFill")) extraPrizeFill = ctx.ResolveComponent<eng::Image>(f["extraPrizeFill"]);
  if (f.Has("hintText")) hintText = ctx.ResolveComponent<eng::Text>(f["hintText"]);
  hintIdle = f.GetString("hintIdle", hintIdle);
  hintTurning = f.GetString("hintTurning", hintTurning);
}

void LuckySpinPopupControllerTolvik::Start() {
  if (backButton) backButton->onClick.AddListener([this] { OnBackButtonClick(); });
  if (freeSpinButton) freeSpinButton->onClick.AddListener([this] { OnFreeSpinButtonClick(); });
  if (videoSpinButton) videoSpinButton->onClick.AddListener([this] { OnVideoSpinButtonClick(); });
}

// The fill's rect serves as the length of the whole bar, because progress is shown through the
// fill amount and not by resizing it. Without a fill the width is 0, and the markers and arrow all
// sit at x = 0.
float LuckySpinPopupControllerTolvik::BarWidth() const {
  if (!extraPrizeFill) return 0;
  auto* rt = extraPrizeFill->gameObject()->GetComponent<eng::RectTransform>();
  return rt ? rt->rect().width : 0;
}

void LuckySpinPopupControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BasePopupMenu::Init(initParams);
  const LuckySpinDatabaseTolvik* wheel = Wheel();
  // A filled percentSpin doubles as the mark that setup is done. If the catalogue was absent at
  // the first opening the list stays empty, and the next opening tries again.
  if (percentSpin.empty() && wheel) {
    const auto& slots = wheel->NormalPrizeData;
    if (slots.size() != spinItem.size())
      world().log().Warning("LuckySpinPopup: the catalogue has " + std::to_string(slots.size()) +
                            " wheel slots and the wheel shows " + std::to_string(spinItem.size()));
    // Weights 10, 0, 30 are stored as the running sums 10, 10, 40, so the last entry is the total
    // that GetItemId draws against.
    int running = 0;  // the catalogue check keeps the sum inside an int
    for (size_t i = 0; i < slots.size(); ++i) {
      if (i < spinItem.size() && spinItem[i]) spinItem[i]->Setup(slots[i]);
      running += slots[i].Percent;
      percentSpin.push_back(running);
    }
    const auto& extras = wheel->ExtraPrizeData;
    const float w = BarWidth();
    // The last milestone sets the bar's scale, which relies on the rows being in ascending NumGet
    // order. With a last count of 50 and a bar 600 wide, a milestone at 10 stands at x = 120.
    const int last = extras.empty() ? 0 : extras.back().NumGet;
    for (size_t i = 0; i < extras.size() && i < spinExtraItem.size(); ++i) {
      LuckySpinExtraItemControllerTolvik* marker = spinExtraItem[i];
      if (!marker) continue;
      marker->Setup(int(i), extras[i]);
      if (auto* rt = marker->gameObject()->GetComponent<eng::RectTransform>(); rt && last > 0)
        rt->SetAnchoredPosition({w * float(extras[i].NumGet) / float(last), kMarkerHeight});
    }
    // Markers without a catalogue row are hidden, since Setup never gave them a prize.
    for (size_t i = extras.size(); i < spinExtraItem.size(); ++i)
      if (spinExtraItem[i]) spinExtraItem[i]->gameObject()->SetActive(false);
  } else {
    for (auto* item : spinItem)
      if (item) item->UpdateData();
    for (auto* marker : spinExtraItem)
      if (marker) marker->UpdateData();
  }
  UpdateExtraPrizeBar();
  StartCountDown();
  if (hintText) hintText->SetText(hintIdle);
  OpenPopupSequence();
}

// 7199 gives "01:59:59". Hours have no upper limit: 360000 gives "100:00:00".
std::string LuckySpinPopupControllerTolvik::FormatCountdown(long long s) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
  return buf;
}

// The old countdown is stopped first; otherwise two loops would write the same text, and the older
// one could open the button too early.
void LuckySpinPopupControllerTolvik::StartCountDown() {
  StopCoroutine(countDown_);
  countDown_ = StartCoroutine(CountDown());
}

// Closes the free button, then opens it when s reaches 0. The stored time is clamped before it is
// read, so s starts at 7200 at most. After that the loop counts its own seconds and doesn't read
// the clock again until StartCountDown is next called.
eng::Routine LuckySpinPopupControllerTolvik::CountDown() {
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile) co_return;
  if (freeSpinButton) freeSpinButton->SetInteractable(false);
  reward::ClampNextSpinTime(*profile, world().clock());
  long long s = eng::WholeSecondsBetween(profile->NextSpinTime(), world().clock().Now());
  while (true) {
    if (s <= 0) {
      if (freeSpinText) freeSpinText->SetText("Spin");
      if (freeSpinButton) freeSpinButton->SetInteractable(true);
      co_return;
    }
    if (freeSpinText) freeSpinText->SetText(FormatCountdown(s));
    co_await eng::WaitForSeconds(1.0);
    --s;
  }
}

void LuckySpinPopupControllerTolvik::UpdateExtraPrizeBar() {
  auto* profile = DynamicDataManagerTolvik::Ins;
  const LuckySpinDatabaseTolvik* wheel = Wheel();
  if (!profile) return;
  const int n = profile->CurNumSpin();
  if (curSpinNumText) curSpinNumText->SetText(std::to_string(n));
  const int last = wheel && !wheel->ExtraPrizeData.empty() ? wheel->ExtraPrizeData.back().NumGet : 0;
  // 15 spins with a last milestone of 50 give 0.3. Without milestones the bar counts as full,
  // which also avoids a division by 0.
  const float ratio = last > 0 ? float(n) / float(last) : 1.0f;
  // Past the last milestone the arrow waits at the end of the bar.
  if (arrowRect) arrowRect->SetAnchoredPosition({BarWidth() * std::min(ratio, 1.0f), 0});
  if (extraPrizeFill) extraPrizeFill->SetFillAmount(ratio);
  for (auto* marker : spinExtraItem)
    if (marker) marker->UpdateState();
}

// Range leaves out its upper bound, so total + 1 lets the draw reach total itself. With weights
// 10, 0, 30 the draws run from 0 to 40: 0 to 10 pick slot 0, 11 to 40 pick slot 2. A missing
// catalogue, or a slot the wheel has no widget for, falls back to slot 0.
int LuckySpinPopupControllerTolvik::GetItemId() {
  if (percentSpin.empty()) return 0;
  const int total = percentSpin.back();
  const int r = world().random().Range(0, total + 1);
  const LuckySpinDatabaseTolvik* wheel = Wheel();
  // The catalogue's rule: the first slot whose running sum reaches the draw, a slot of
  // weight 0 never (not even slot 0 on a draw of 0).
  const int slot = wheel ? wheel->SlotForDraw(r) : -1;
  return slot < 0 || size_t(slot) >= spinItem.size() ? 0 : slot;
}

// The result is fixed here, before the wheel moves; the animation is only told where to stop.
// isAnimRuning has to be set before the wheel starts, because without a wheel OnCompleteSpin runs
// at once and clears it, and setting it afterwards would leave the buttons locked.
void LuckySpinPopupControllerTolvik::StartSpin() {
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile) return;
  profile->SetCurNumSpin(profile->CurNumSpin() + 1);
  UpdateExtraPrizeBar();
  curPrizeId = GetItemId();
  isAnimRuning = true;
  if (hintText) hintText->SetText(hintTurning);
  if (spin) spin->Spin(curPrizeId, int(spinItem.size()), [this] { OnCompleteSpin(); });
  else OnCompleteSpin();
}

void LuckySpinPopupControllerTolvik::OnFreeSpinButtonClick() {
  if (isAnimRuning || videoPending_) return;
  // Only reachable while the countdown has opened the button.
  if (freeSpinButton && !freeSpinButton->interactable()) return;
  if (auto* log = API::LogEvent::LogEventManager::Ins) log->LogFirebaseEvent("UI_Btn_Click", {{"btn", "spin"}, {"ui", "spin"}});
  reward::PlayButtonSound();
  StartSpin();
  // The new time must be stored before StartCountDown, which reads it; the other way round the
  // countdown would find the old, elapsed time and open the button again.
  if (auto* profile = DynamicDataManagerTolvik::Ins)
    profile->SetNextSpinTime(world().clock().Now().AddSeconds(reward::kFreeSpinWaitSeconds));
  StartCountDown();
}

void LuckySpinPopupControllerTolvik::OnVideoSpinButtonClick() {
  if (isAnimRuning || videoPending_) return;
  if (auto* log = API::LogEvent::LogEventManager::Ins) log->LogFirebaseEvent("Reward_UI", {{"ui", "spin"}});
  reward::PlayButtonSound();
  // Locked before the ad call, so that the callback's reset comes last even if it is called
  // straight away. A video that ends without a reward only releases the lock. NextSpinTime isn't
  // touched, so a video spin doesn't delay the free one.
  videoPending_ = true;
  // The popup may be destroyed while the ad is out; the token is tested before the callback
  // touches any member.
  std::weak_ptr<const void> alive = LifetimeToken();
  API::Ads::ShowRewardedAt(API::Ads::Placement::LuckySpin, [this, alive](bool rewarded) {
    if (alive.expired()) return;
    videoPending_ = false;
    if (rewarded) StartSpin();
  });
}

// Grants whatever the slot has on show, primary or backup, so it must run before the slots are
// refreshed.
void LuckySpinPopupControllerTolvik::GetPrize() {
  if (curPrizeId < 0 || size_t(curPrizeId) >= spinItem.size() || !spinItem[size_t(curPrizeId)]) return;
  if (auto* profile = DynamicDataManagerTolvik::Ins) reward::GrantPrize(spinItem[size_t(curPrizeId)]->GetPrizeData(), *profile);
}

void LuckySpinPopupControllerTolvik::OnCompleteSpin() {
  // The prize on show when the spin started; the slots are refreshed only afterwards.
  PrizeDataTolvik prize;
  bool has = curPrizeId >= 0 && size_t(curPrizeId) < spinItem.size() && spinItem[size_t(curPrizeId)];
  if (has) prize = spinItem[size_t(curPrizeId)]->GetPrizeData();
  GetPrize();
  isAnimRuning = false;
  if (hintText) hintText->SetText(hintIdle);
  if (has) reward::OpenPrizePopup(world(), {prize});
  // Granting a skin or hammer can make a primary owned, so each slot chooses again. Had the prize
  // been read after this, a skin just won could already have been replaced by its backup.
  for (auto* item : spinItem)
    if (item) item->UpdateData();
}

void LuckySpinPopupControllerTolvik::OnBackButtonClick() {
  if (isAnimRuning || videoPending_) return;
  reward::PlayButtonSound();
  isAnimRuning = true;  // no second tap while the interstitial is out
  std::weak_ptr<const void> alive = LifetimeToken();
  API::Ads::ShowFullAt(API::Ads::Placement::SpinBack, [this, alive] {
    if (alive.expired()) return;
    // Runs after the slide out, or directly when there is no effect. The lock is released at the
    // end because the same popup can be opened again.
    auto leave = [this] {
      if (auto* cm = API::UI::CanvasManager::Ins) cm->OpenUI(API::UI::UIConfigTolvik::Home, {}, API::UI::CanvasManager::kTopChildIndex);
      Close();
      isAnimRuning = false;
    };
    if (effect) effect->ClosePopup(leave);
    else leave();
  });
}
