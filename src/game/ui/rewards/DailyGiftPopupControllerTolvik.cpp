/*
 * Drives the calendar by giving each card a state worked out from the profile's claim count and
 * last claim date. The first opening binds the cards to the catalogue in SetupItem, later ones
 * only refresh them through UpdateItemState. A claim on any card comes back through the callback
 * into the same refresh, so the popup keeps no claim count of its own.
 */
#include "game/ui/rewards/DailyGiftPopupControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/rewards/RewardPrizes.h"

namespace {
// Null until both the static data manager and its gift table exist; callers treat that as nothing
// to show.
const DailyGiftDatabaseTolvik* Calendar() {
  auto* data = StaticDataManagerTolvik::Ins;
  return data && data->DailyGiftData ? data->DailyGiftData.get() : nullptr;
}
}  // namespace

void DailyGiftPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  eng::JsonNode cards = f["dailyItem"];
  for (size_t i = 0; i < cards.size(); ++i) dailyItem.push_back(ctx.ResolveComponent<DailyGiftItemControllerTolvik>(cards[i]));
  if (f.Has("backButton")) backButton = ctx.ResolveComponent<eng::Button>(f["backButton"]);
  eng::JsonNode colours = f["dayTextColor"];
  for (size_t i = 0; i < colours.size(); ++i) dayTextColor.push_back(colours[i].AsColor());
}

void DailyGiftPopupControllerTolvik::Start() {
  if (backButton) backButton->onClick.AddListener([this] { OnBackButtonClick(); });
}

void DailyGiftPopupControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BasePopupMenu::Init(initParams);
  // isSetData is set only once the cards have been bound, so an opening without a catalogue tries
  // SetupItem again next time.
  if (isSetData) UpdateItemState();
  else SetupItem();
  OpenPopupSequence();
}

// With d = 2 the cards at 0 and 1 are Pass, the card at 2 is Current on a new day or Video
// otherwise, and those from 3 on are Lock.
DailyItemState DailyGiftPopupControllerTolvik::StateOf(int i, int d, bool newDay) {
  if (i < d) return DailyItemState::Pass;
  if (i > d) return DailyItemState::Lock;
  return newDay ? DailyItemState::Current : DailyItemState::Video;
}

// More than a query: it can correct the stored date and reset the stored count, so both callers
// run it once before their loop and use the one result for all cards.
int DailyGiftPopupControllerTolvik::ClaimedInCycle(bool* newDay) {
  auto* profile = DynamicDataManagerTolvik::Ins;
  const DailyGiftDatabaseTolvik* calendar = Calendar();
  *newDay = false;
  if (!profile || !calendar) return 0;
  // Must come before CheckNewDay, which is to judge the corrected date.
  reward::ClampDailyGiftDate(*profile, world().clock());
  int d = profile->CurDailyGift();
  *newDay = profile->CheckNewDay();
  // With 7 catalogue days and 7 claimed, the count stays at 7 and all cards show Pass; on the next
  // new day it returns to 0 and the first card becomes Current.
  if (*newDay && d >= int(calendar->PrizeData.size())) {
    profile->SetCurDailyGift(0);
    d = 0;
  }
  return d;
}

void DailyGiftPopupControllerTolvik::SetupItem() {
  const DailyGiftDatabaseTolvik* calendar = Calendar();
  if (!calendar) return;
  if (dailyItem.size() > calendar->PrizeData.size())
    world().log().Warning("DailyGiftPopup: " + std::to_string(dailyItem.size()) + " cards for " +
                          std::to_string(calendar->PrizeData.size()) + " catalogue days; the extra cards stay hidden");
  bool newDay = false;
  const int d = ClaimedInCycle(&newDay);
  for (size_t i = 0; i < dailyItem.size(); ++i) {
    if (!dailyItem[i]) continue;
    if (i >= calendar->PrizeData.size()) {
      dailyItem[i]->gameObject()->SetActive(false);
      continue;
    }
    // A card without a configured colour falls back to white. The day number passed on is one
    // higher than the index, so index 0 reads "Day1".
    eng::Color colour = i < dayTextColor.size() ? dayTextColor[i] : eng::Color::white();
    dailyItem[i]->Setup(StateOf(int(i), d, newDay), int(i) + 1, colour, calendar->PrizeData[i],
                        [this] { UpdateItemState(); });
  }
  isSetData = true;
}

void DailyGiftPopupControllerTolvik::UpdateItemState() {
  const DailyGiftDatabaseTolvik* calendar = Calendar();
  if (!calendar) return;
  bool newDay = false;
  const int d = ClaimedInCycle(&newDay);
  // Bounded by both lists, which leaves the surplus cards hidden by SetupItem untouched.
  for (size_t i = 0; i < dailyItem.size() && i < calendar->PrizeData.size(); ++i) {
    if (!dailyItem[i]) continue;
    // The prizes are chosen anew as well, since a skin won on one card can turn the same skin on
    // another into its backup.
    dailyItem[i]->UpdateData();
    dailyItem[i]->UpdateStage(StateOf(int(i), d, newDay));
  }
}

void DailyGiftPopupControllerTolvik::OnBackButtonClick() {
  if (isAnimRuning) return;
  ClosePopupSequence();
}
