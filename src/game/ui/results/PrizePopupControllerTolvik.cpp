/*
 * Shows a list of prizes and closes on a claim, a refusal, a timer or a watched video. Init reads
 * the opener's parameters, fills the row through ShowItems, picks the buttons for the mode and
 * then starts the opening animation. Only the video path reaches GrantAll; the claim path assumes
 * the opener has already paid. Button handlers ignore taps while isAnimRuning is set, and each way
 * out goes through Close, which also stops the timer.
 */
#include "game/ui/results/PrizePopupControllerTolvik.h"

#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/api/AdPlacements.h"
#include "game/api/LogEventManager.h"
#include "game/api/SoundIds.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/ui/results/PrizeItemControllerTolvik.h"
#include "game/ui/results/ResultFlow.h"

namespace {

using results::PlayButtonSound;

void LogPrize(const char* event) {
  if (auto* log = API::LogEvent::LogEventManager::Ins) log->LogFirebaseEvent(event, {{"map", results::MapLogName()}, {"ui", "prize"}});
}

}  // namespace

void PrizePopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  itemPrefab = f.GetString("itemPrefab", itemPrefab);
  if (f.Has("itemParent")) itemParent = ctx.ResolveObject(f["itemParent"])->transform();
  if (f.Has("claimButton")) claimButton = ctx.ResolveComponent<eng::Button>(f["claimButton"]);
  if (f.Has("videoButton")) videoButton = ctx.ResolveComponent<eng::Button>(f["videoButton"]);
  if (f.Has("noThanksButton")) noThanksButton = ctx.ResolveComponent<eng::Button>(f["noThanksButton"]);
}

void PrizePopupControllerTolvik::Start() {
  if (eng::Button* b = claimButton.get()) b->onClick.AddListener([this] { OnClaimButtonClick(); });
  if (eng::Button* b = videoButton.get()) b->onClick.AddListener([this] { OnVideoButtonClick(); });
  if (eng::Button* b = noThanksButton.get()) b->onClick.AddListener([this] { OnNoThanksButtonClick(); });
}

// Runs on each opening of the same popup object, so the timer, prizes and mode of the previous
// opening are reset before the parameters are read. Bad parameters are logged and the popup still
// opens.
void PrizePopupControllerTolvik::Init(const API::UI::UIParams& p) {
  BasePopupMenu::Init(p);
  results::PlaySfx(API::Sound::SfxId::Prize);
  CancelInvoke("Close");  // a timed close left over from an earlier opening
  prizeData.clear();
  if (!p.empty()) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The match is
    // exact, so the opener must pass precisely this vector type.
    if (auto* list = std::any_cast<std::vector<PrizeDataTolvik>>(&p[0]))
      prizeData = *list;
    else
      world().log().Error("PrizePopup: parameter 0 must be a std::vector<PrizeDataTolvik>; showing no prizes");
  }
  mode = 0;
  // The mode is optional: an opener that passes just the prize list gets claim mode from the 0 set
  // above.
  if (p.size() > 1) {
    if (auto* m = std::any_cast<int>(&p[1]))
      mode = *m;
    else
      world().log().Error("PrizePopup: parameter 1 (the mode) must be an int; opening in claim mode");
  }
  ShowItems();
  const bool claim = mode == 0;
  if (eng::Button* b = claimButton.get()) b->gameObject()->SetActive(claim);
  if (eng::Button* b = videoButton.get()) b->gameObject()->SetActive(!claim);
  if (eng::Button* b = noThanksButton.get()) b->gameObject()->SetActive(!claim);
  // The timer is known by the name "Close", and both CancelInvoke calls must use the same string.
  // Offer mode gets no timer, so it waits for the player's answer.
  if (claim) Invoke("Close", world().random().Range(kAutoCloseMin, kAutoCloseMax), [this] { Close(); });
  OpenPopupSequence();
}

// Shows prizeData in order, reusing entries from earlier openings and creating one only where a
// slot is missing or its entry is gone.
void PrizePopupControllerTolvik::ShowItems() {
  eng::Transform* parent = itemParent ? itemParent.get() : transform();
  size_t shown = 0;
  for (const PrizeDataTolvik& prize : prizeData) {
    // A slot whose entry no longer exists also gives null here; the new entry then takes that same
    // slot instead of being appended, so items keeps the order of the row.
    PrizeItemControllerTolvik* item = shown < items.size() ? items[shown].get() : nullptr;
    if (!item) {
      eng::GameObject* go = world().Instantiate(itemPrefab, parent);
      item = go ? go->GetComponent<PrizeItemControllerTolvik>() : nullptr;
      if (!item) {
        world().log().Error("PrizePopup: the prize entry template \"" + itemPrefab +
                            "\" does not load or has no PrizeItemControllerTolvik");
        // A broken template would fail for each further prize too, so the loop ends here. The
        // entries already filled stay on show, because shown has counted only those.
        if (go) world().Destroy(go);
        break;
      }
      go->set_name("Item" + std::to_string(shown));
      if (shown < items.size())
        items[shown] = item;
      else
        items.emplace_back(item);
    }
    item->gameObject()->SetActive(true);
    item->Setup(prize);
    ++shown;
  }
  // Hides what a longer earlier list left behind: after five prizes, an opening with two hides
  // entries 2, 3 and 4.
  for (size_t i = shown; i < items.size(); ++i)
    if (PrizeItemControllerTolvik* extra = items[i].get()) extra->gameObject()->SetActive(false);
}

// Cancels the timer first, so that a popup closed by hand is not closed again by the old timer,
// perhaps during its next opening.
void PrizePopupControllerTolvik::Close() {
  CancelInvoke("Close");
  BasePopupMenu::Close();
}

void PrizePopupControllerTolvik::OnClaimButtonClick() {
  if (isAnimRuning) return;
  PlayButtonSound();
  Close();
}

void PrizePopupControllerTolvik::OnVideoButtonClick() {
  if (isAnimRuning) return;
  PlayButtonSound();
  LogPrize("Reward_Level");
  // The answer can arrive after the popup has gone, so it is checked for still being active.
  // GrantAll must run before Close, while prizeData is sure to be the list that was offered.
  API::Ads::ShowRewardedAt(API::Ads::Placement::ProgressGift, [this](bool watched) {
    if (!watched || !gameObject()->activeSelf()) return;
    GrantAll();
    Close();
  });
}

// Pays out prizeData in full. It has no guard against a second call, so it must run once per
// watched video. Without a profile nothing is granted, not even the bonus.
void PrizePopupControllerTolvik::GrantAll() {
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile) return;
  profile->SetNumGem(profile->NumGem() + 1);  // the bonus gem for watching
  for (const PrizeDataTolvik& prize : prizeData) {
    switch (prize.Type) {
      case PrizeTypeTolvik::Coin:
        if (auto n = prize.Amount()) profile->SetNumCoin(profile->NumCoin() + *n);
        break;
      case PrizeTypeTolvik::Gem:
        // The balance is read afresh for each prize, so the bonus and several gem prizes add up:
        // 10 gems and one prize of 5 end at 16. A prize whose Amount() yields nothing is skipped.
        if (auto n = prize.Amount()) profile->SetNumGem(profile->NumGem() + *n);
        break;
      case PrizeTypeTolvik::Skin: profile->UnlockSkin(prize.Value); break;
      case PrizeTypeTolvik::Hammer: profile->UnlockHammer(prize.Value); break;
    }
  }
}

void PrizePopupControllerTolvik::OnNoThanksButtonClick() {
  if (isAnimRuning) return;
  PlayButtonSound();
  LogPrize("NoThank_Level");
  Close();
}
