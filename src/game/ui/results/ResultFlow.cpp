/*
 * Holds the shared exit from a result popup and a few small helpers for sounds, coins and log
 * names. SlideOutToHome animates the panel and then calls LeaveToHome, which ends the match
 * through LeaveMatchForHome and closes the popup last. The managers are looked up at each use, and
 * a missing one just skips its step.
 */
#include "game/ui/results/ResultFlow.h"

#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/BasePopupMenu.h"
#include "game/ui/framework/BaseUIMenu.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/widgets/CurrencyGetEffectControllerTolvik.h"

namespace results {

void SlideOutToHome(API::UI::BasePopupMenu& popup) {
  // Popup handlers that test this flag ignore taps during the slide. It is cleared again before
  // leaving, or the popup would still refuse taps when next opened.
  popup.isAnimRuning = true;
  // The popup is captured by reference, so it must stay alive until the slide has ended.
  auto leave = [&popup] {
    popup.isAnimRuning = false;
    LeaveToHome(popup);
  };
  if (!popup.effect) {
    leave();
    return;
  }
  popup.effect->ClosePopup(leave);
}

// The match is ended first, then Home is opened, and the HUD is closed last.
void LeaveMatchForHome() {
  if (auto* gm = GameManagerTolvik::Ins) gm->OnLeaveGame();
  if (auto* cm = API::UI::CanvasManager::Ins) cm->OpenUI(API::UI::UIConfigTolvik::Home, {}, 99);
  if (auto* sound = API::Sound::SoundManager::Ins) sound->ChangeBGM(API::Sound::MusicId::Menu);
  if (auto* cm = API::UI::CanvasManager::Ins) cm->CloseUI(API::UI::UIConfigTolvik::Gameplay);
}

void LeaveToHome(API::UI::BaseUIMenu& popup) {
  LeaveMatchForHome();
  popup.Close();
}

std::string MapLogName() {
  auto* gm = GameManagerTolvik::Ins;
  const MapDataTolvik* map = gm ? gm->CurMapData() : nullptr;
  return map ? GameplayConstantTolvik::CheckStringLogEvent(map->MapName) : std::string();
}

void FlyCoinsIn(CurrencyGetEffectControllerTolvik* coinEffect, std::function<void()> then) {
  if (coinEffect) {
    coinEffect->PlayEffect(std::move(then));
    return;
  }
  if (auto* profile = DynamicDataManagerTolvik::Ins) profile->UpdateCoinText();
  // then is called without a check, so callers must pass a real function: an empty std::function
  // throws when called.
  then();
}

void PlayButtonSound() {
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
}

void PlaySfx(int id) {
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlaySFX(id, false, nullptr, false);
}

}  // namespace results
