#include "game/ui/rewards/RewardPrizes.h"

#include <algorithm>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/results/PrizeIcon.h"

namespace reward {

void GrantPrize(const PrizeDataTolvik& prize, DynamicDataManagerTolvik& profile) {
  switch (prize.Type) {
    case PrizeTypeTolvik::Coin:
      if (auto n = prize.Amount()) {
        profile.UpdateCoinNum(*n);
        profile.UpdateCoinText();
      }
      break;
    case PrizeTypeTolvik::Gem:
      if (auto n = prize.Amount()) {
        profile.UpdateGemNum(*n);
        profile.UpdateGemText();
      }
      break;
    case PrizeTypeTolvik::Skin: profile.UnlockSkin(prize.Value); break;
    case PrizeTypeTolvik::Hammer: profile.UnlockHammer(prize.Value); break;
  }
}

namespace {
bool IsAmount(PrizeTypeTolvik type) { return type == PrizeTypeTolvik::Coin || type == PrizeTypeTolvik::Gem; }
}  // namespace

void ShowPrize(eng::World& world, const PrizeDataTolvik& prize, eng::Image* icon, eng::Text* amount,
               const eng::Vector2& box) {
  if (icon) {
    // The prize popup's look: the render of a skin or hammer, the row's picture for coins
    // and gems, the type's tinted stand-in when there is none. A picture that is not in the
    // content is not asked for, so it shows the stand-in without an error in the log.
    PrizeDataTolvik shown = prize;
    if (!shown.Icon.IsEmpty() && !world.resources().ResolveFile(shown.Icon.Path, {".png", ".sprite.json"}))
      shown.Icon = AssetRef{};
    PrizeIconStyle style;
    if (box.x > 0 && box.y > 0) style.maxSize = box;
    style.Apply(*icon, shown, world);
  }
  if (amount) {
    amount->gameObject()->SetActive(IsAmount(prize.Type));
    if (IsAmount(prize.Type)) amount->SetText(prize.Value);
  }
}

void OpenPrizePopup(eng::World& world, std::vector<PrizeDataTolvik> prizes) {
  auto* cm = API::UI::CanvasManager::Ins;
  if (!cm) return;
  if (!cm->HasScreen(API::UI::UIConfigTolvik::Prize)) {
    world.log().Info(std::string("\"") + API::UI::UIConfigTolvik::Prize +
                     "\" is not built yet; the prize is granted without it");
    return;
  }
  cm->OpenUI(API::UI::UIConfigTolvik::Prize, {std::move(prizes), 0}, API::UI::CanvasManager::kTopChildIndex);
}

void PlayButtonSound() {
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
}

void ClampNextSpinTime(DynamicDataManagerTolvik& profile, const eng::Clock& clock) {
  const eng::DateTime now = clock.Now();
  if (profile.NextSpinTime().SecondsSince(now) > kFreeSpinWaitSeconds)
    profile.SetNextSpinTime(now.AddSeconds(kFreeSpinWaitSeconds));
}

void ClampDailyGiftDate(DynamicDataManagerTolvik& profile, const eng::Clock& clock) {
  const eng::DateTime today = clock.Today();
  // Calendar dates on the wall clock, as the profile's new-day test counts them.
  if (profile.PreDailyGiftTime().Date().localTicks() > today.localTicks()) profile.SetPreDailyGiftTime(today);
}

}  // namespace reward
