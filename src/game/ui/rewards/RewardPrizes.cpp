#include "game/ui/rewards/RewardPrizes.h"

#include <algorithm>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"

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
const char* GenericIcon(PrizeTypeTolvik type) {
  switch (type) {
    case PrizeTypeTolvik::Coin: return "UI/Icons/Coin";
    case PrizeTypeTolvik::Gem: return "UI/Icons/Gem";
    case PrizeTypeTolvik::Skin: return "UI/Icons/Skin";
    case PrizeTypeTolvik::Hammer: return "UI/Icons/Star";
  }
  return "UI/Icons/Star";
}

// The generic icons are white glyphs; each type gets its colour.
eng::Color GenericTint(PrizeTypeTolvik type) {
  switch (type) {
    case PrizeTypeTolvik::Coin: return eng::Color::FromRGB8(0xFF, 0xC5, 0x31);
    case PrizeTypeTolvik::Gem: return eng::Color::FromRGB8(0x3F, 0xD3, 0xFF);
    case PrizeTypeTolvik::Skin: return eng::Color::FromRGB8(0xFF, 0x6F, 0xAE);
    case PrizeTypeTolvik::Hammer: return eng::Color::FromRGB8(0xB2, 0x8B, 0xFF);
  }
  return eng::Color::white();
}

bool IsAmount(PrizeTypeTolvik type) { return type == PrizeTypeTolvik::Coin || type == PrizeTypeTolvik::Gem; }
}  // namespace

void ShowPrize(eng::World& world, const PrizeDataTolvik& prize, eng::Image* icon, eng::Text* amount,
               const eng::Vector2& box) {
  if (icon) {
    eng::Resources& res = world.resources();
    std::shared_ptr<eng::Sprite> sprite;
    // The picture is looked up only when it is there, so a row whose render is not made yet
    // shows the type's icon without an error in the log.
    if (!prize.Icon.IsEmpty() && res.ResolveFile(prize.Icon.Path, {".png", ".sprite.json"}))
      sprite = prize.Icon.Get<eng::Sprite>(res);
    icon->color = sprite ? eng::Color::white() : GenericTint(prize.Type);
    if (!sprite) sprite = res.Load<eng::Sprite>(GenericIcon(prize.Type));
    icon->sprite = sprite;
    icon->preserveAspect = true;
    icon->SetNativeSize();
    if (auto* rt = icon->gameObject()->GetComponent<eng::RectTransform>()) {
      eng::Vector2 size = rt->sizeDelta();
      if (box.x > 0 && box.y > 0 && size.x > 0 && size.y > 0) {
        float fit = std::min({1.0f, box.x / size.x, box.y / size.y});
        rt->SetSizeDelta({size.x * fit, size.y * fit});
      }
    }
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
