// The end of a match: the win and loss rules, continuing after a loss, leaving.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "game/api/SoundManager.h"
#include "game/characters/BaseCharacterControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GameManagerTolvikDetail.h"
#include "game/match/IMatchPlayer.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/ui/framework/BaseUIMenu.h"
#include "game/ui/framework/UIConfigTolvik.h"

using API::UI::CanvasManager;
using API::UI::UIConfigTolvik;
using namespace gm_detail;

// ---- win and loss -----------------------------------------------------------------------

void GameManagerTolvik::HiderFound(bool isPlayer, bool isPlayerKill) {
  // The count drops before any outcome is judged, so listeners get the hiders left after this
  // catch: with 5 in play and 2 seekers they receive (4, 2).
  curNumHiders -= 1;
  OnHiderFound.Invoke(curNumHiders, numSeekers);
  // A caught player loses at once, whatever the count. The return keeps the seeker's win rules
  // below from running.
  if (isPlayer) {
    OnLose(0);
    return;
  }
  if (curPlayerTeam == Team::Hider) return;
  // Two ways to win as a seeker: no hider is left, or the player's own catches reach the target.
  // With numCollectToWin 3, the player's third catch wins even if hiders remain; catches by seeker
  // bots lower the count but add no progress.
  if (curNumHiders <= 0) {
    OnWin();
  } else if (isPlayerKill) {
    curCollectedItem += 1;
    OnItemCollected.Invoke(curCollectedItem, numCollectToWin);
    if (curCollectedItem >= numCollectToWin) OnWin();
  }
}

// A hider who escapes leaves play just as a caught one does, so the same count and event are used.
// Only the player's own escape decides the match.
void GameManagerTolvik::HiderGoThroughGate(bool isPlayer) {
  curNumHiders -= 1;
  OnHiderFound.Invoke(curNumHiders, numSeekers);
  if (isPlayer) OnWin();
}

void GameManagerTolvik::EndAll(bool playerSideWins, bool leaving) {
  // A power-up's fog does not outlive the match: the result popups and Home stay clear.
  StopHiderItem();
  // The player's result is turned into one per side. A hider player who wins gives true == true,
  // so hiders win; a seeker player who loses gives false == false, so hiders win again. On
  // leaving, both sides are told they did not win.
  bool hidersWin = leaving ? false : (curPlayerTeam == Team::Hider) == playerSideWins;
  bool seekersWin = leaving ? false : !hidersWin;
  // The loops run over copies, so a character that changes the lists from within EndGame cannot
  // upset them.
  auto h = hiders;
  auto s = seekers;
  for (auto* c : h) c->EndGame(hidersWin);
  for (auto* c : s) c->EndGame(seekersWin);
}

void GameManagerTolvik::OnWin() {
  // The first result stands: once the state is End, a later win or loss is ignored until AddTime
  // or Revival sets it back to Playing.
  if (CurState == GameState::End) return;
  StopWarning();
  // This must come before the popup is scheduled below, or it would cancel the popup too. It also
  // drops the pending power-up spawn.
  CancelInvoke();
  LogLevel("win");
  CurState = GameState::End;
  EndGame.Invoke();
  if (auto* profile = Profile(); profile && curMapId >= 0) profile->OnPlayMapWin(curMapId);
  EndAll(true, false);
  StopCoroutine(gameplayCountDown);
  Invoke("ShowWinPopup", 2, [this] { ShowWinPopup(); });
}

void GameManagerTolvik::ShowWinPopup() {
  Open(UIConfigTolvik::Win, {curMapData->WinCoinPrize, curMapData->WinGemPrize, curPlayerTeam});
}

void GameManagerTolvik::OnLose(int type) {
  if (CurState == GameState::End) return;
  CurState = GameState::End;
  // The warning is only paused here, not stopped, and warningPaused remembers it so that Revival
  // can resume the same sound.
  if (type == 0 && warningSFX) {
    if (auto* sound = API::Sound::SoundManager::Ins) sound->PauseAudioSource(warningSFX);
    warningPaused = true;
  }
  EndGame.Invoke();
  CancelInvoke();
  // The third value is a quarter of the win prize, rounded up: a prize of 50 gives 12.5, so 13.
  Open(UIConfigTolvik::Lose, {type, curMapId, static_cast<int>(std::ceil(0.25 * curMapData->WinCoinPrize))});
  EndAll(false, false);
  StopCoroutine(gameplayCountDown);
}

void GameManagerTolvik::StopWarning() {
  if (!warningSFX) return;
  warningSFX->Stop();
  warningSFX = nullptr;
  warningPaused = false;
}

// ---- continuing after a loss, leaving -----------------------------------------------------

void GameManagerTolvik::AddTime(int num) {
  CurState = GameState::Playing;
  gameplayTime += num;
  // The old countdown is stopped before a new one starts, so two never run side by side.
  StopCoroutine(gameplayCountDown);
  gameplayCountDown = StartCoroutine(PlayingCountdown());
  auto h = hiders;
  auto s = seekers;
  for (auto* c : h) c->ContinueGame();
  for (auto* c : s) c->ContinueGame();
  // OnLose cancelled the chain of power-up spawns, so it is started again here.
  Invoke("SpawnItem", PowerUpInterval, [this] { SpawnItem(); });
}

void GameManagerTolvik::Revival() {
  CurState = GameState::Playing;
  // Gives back the hider that HiderFound took off when the player was caught.
  curNumHiders += 1;
  OnHiderFound.Invoke(curNumHiders, numSeekers);
  StopCoroutine(gameplayCountDown);
  gameplayCountDown = StartCoroutine(PlayingCountdown());
  auto h = hiders;
  auto s = seekers;
  for (auto* c : h) c->ContinueGame();
  for (auto* c : s) c->ContinueGame();
  if (curPlayerTeam == Team::Hider && !curMap->SpawnPlayerHiderPos.empty()) {
    const auto& choices = curMap->SpawnPlayerHiderPos;
    const auto& choice = choices[static_cast<size_t>(world().random().Range(0, static_cast<int>(choices.size())))];
    if (auto* p = dynamic_cast<IMatchPlayer*>(player)) p->OnRevival(choice.SpawnPos->position(), choice.StartRoom);
    OnSpecialUseBooster.Invoke(0);
  }
  // Only a warning that OnLose paused is resumed.
  if (warningSFX && warningPaused) {
    if (auto* sound = API::Sound::SoundManager::Ins) sound->UnPauseAudioSource(warningSFX);
    warningPaused = false;
  }
  Invoke("SpawnItem", PowerUpInterval, [this] { SpawnItem(); });
}

void GameManagerTolvik::OnLeaveGame() {
  if (auto* cm = CanvasManager::Ins) {
    auto it = cm->LoadedUI.find(UIConfigTolvik::Tutorial);
    if (it != cm->LoadedUI.end() && it->second && it->second->gameObject()->activeInHierarchy()) cm->CloseUI(UIConfigTolvik::Tutorial);
  }
  CancelInvoke();
  StopAllCoroutines();
  gameplayCountDown = {};
  CurState = GameState::End;
  // The characters hear of the end before the pool takes its objects back.
  EndAll(false, true);
  if (auto* pool = PoolManagerTolvik::Ins) pool->RecycleAll();
  world().platform().SetNeverSleep(false);
  if (warningSFX) {
    if (auto* sound = API::Sound::SoundManager::Ins) sound->UnPauseAudioSource(warningSFX);
    StopWarning();
  }
  EndGame.Invoke();
}
