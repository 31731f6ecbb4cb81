/*
 * Runs a match from the choice of a map until the play time is up. OnPlayButtonClick and OnReplay
 * lead to LoadMap, which reuses the loaded scene or swaps it in a coroutine, then to SetupGame; a
 * failed load goes to ReturnHome. SetupGame clears the last match and starts two spawners side by
 * side. The hider spawner opens the HUD, which starts the preparation countdown and the wait for
 * the player's role. StartPlayGame then puts out the items and starts the playing countdown. These
 * coroutines share the character lists and the map pointers, so SetupGame stops the old ones
 * before clearing anything they use.
 */
#include "game/match/GameManagerTolvik.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/VirtualCamera.h"
#include "game/api/LogEventManager.h"
#include "game/api/RemoteConfigManager.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/characters/BaseCharacterControllerTolvik.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/characters/IBaseSeekerControllerTolvik.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/data/HiderSkinDatabaseTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvikDetail.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/IFollowCameraTolvik.h"
#include "game/match/IMatchPlayer.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"
#include "game/ui/framework/BaseUIMenu.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"

using API::UI::CanvasManager;
using API::UI::UIConfigTolvik;

using namespace gm_detail;

namespace {

// The trial-skin switch: the remote configuration's first entry, a Boolean as text.
bool RemoteTrialSkinsOn() {
  auto* rc = API::RemoteConfig::RemoteConfigManager::Ins;
  // A missing manager or an empty configuration counts as off.
  return rc && !rc->RemoteData.empty() && rc->RemoteData[0].IsTrue();
}

}  // namespace

// ---- start-up ---------------------------------------------------------------------------

void GameManagerTolvik::Awake() {
  Ins = this;
  MatchHost::Ins = this;
  world().time().targetFrameRate = 60;
}

void GameManagerTolvik::OnDestroy() {
  // Another manager may already have taken over in its Awake, so each pointer is cleared only
  // while it still names this object.
  if (Ins == this) Ins = nullptr;
  if (MatchHost::Ins == this) MatchHost::Ins = nullptr;
}

void GameManagerTolvik::Start() {
  Open(UIConfigTolvik::Loading, {0});
  Open(UIConfigTolvik::Home);
  checkLayer = world().layers().GetMask({"MapCollider"});
  StartCoroutine(WaitForProfile());
}

eng::Routine GameManagerTolvik::WaitForProfile() {
  co_await eng::WaitUntil([] { return Profile() && Profile()->IsDataLoaded; });
  // The zoom step is saved in the profile, hence the wait above. A step outside cameraSize leaves
  // the camera's own field of view.
  int id = Profile()->CurCameraSizeId();
  if (virtualCam && id >= 0 && id < static_cast<int>(cameraSize.size()))
    virtualCam->fieldOfView = static_cast<float>(cameraSize[static_cast<size_t>(id)]);
}

// ---- starting a match -------------------------------------------------------------------

void GameManagerTolvik::OnPlayButtonClick(int mapId) {
  auto* data = Catalogue();
  if (!data || !data->MapData || mapId < 0 || mapId >= static_cast<int>(data->MapData->Data.size())) {
    ReturnHome("OnPlayButtonClick: there is no map row " + std::to_string(mapId), "That map is not available.");
    return;
  }
  const MapDataTolvik& map = data->MapData->Data[static_cast<size_t>(mapId)];
  // Announced rows carry a negative price or scene index. They are turned away before LoadMap,
  // which would pass the negative index on to the scene loader.
  if (map.UnlockPrice < 0 || map.MapId < 0) {
    ReturnHome("OnPlayButtonClick: map \"" + map.MapName + "\" is announced (coming soon) and cannot be played yet",
               map.MapName + " is coming soon!");
    return;
  }
  LoadMap(map);
  world().platform().SetNeverSleep(true);
  // This is the row's place in the catalogue, not MapId, which is the build index of the scene.
  curMapId = mapId;
}

void GameManagerTolvik::ReturnHome(const std::string& why, const std::string& message) {
  world().log().Error(why);
  PlayProblem = message;
  IsLoadDone = false;
  world().platform().SetNeverSleep(false);
  auto* cm = CanvasManager::Ins;
  if (!cm) return;
  // A scene that fails to load gets here with the loading screen open, while a refusal in
  // OnPlayButtonClick comes before LoadMap opens it, so it is closed only when it is showing.
  if (!IsLoadingScreenOff()) cm->CloseUI(UIConfigTolvik::Loading);
  Open(UIConfigTolvik::Home);
}

void GameManagerTolvik::OnReplay() {
  if (curMapData) LoadMap(*curMapData);
}

void GameManagerTolvik::LoadMap(const MapDataTolvik& map) {
  IsLoadDone = false;
  // Drawn on each load, replays included, so the kind of item can change between two matches on
  // the same map.
  if (auto* data = Catalogue()) curCollectItem = data->GetRandomCollectItem();
  if (auto* gfx = world().GetService<eng::Graphics>()) {
    if (!skyBoxMat.empty()) {
      // With four skies the draw gives 0 to 3. While the tutorial keeps to the first sky, no
      // random number is used.
      size_t i = !TutorialSteps::UsesFirstSkyOnly(TutorialStep())
                     ? static_cast<size_t>(world().random().Range(0, static_cast<int>(skyBoxMat.size())))
                     : 0;
      gfx->settings().skyMode = eng::SkyMode::Gradient;
      gfx->settings().skyTop = skyBoxMat[i].top;
      gfx->settings().skyHorizon = skyBoxMat[i].horizon;
      gfx->settings().skyGround = skyBoxMat[i].ground;
    }
    gfx->settings().fogMode = eng::FogMode::Off;
  }
  Open(UIConfigTolvik::Loading, {1});
  // The map's scene counts as loaded only when it is the scene of the requested map.
  if (curMap && curMapData && curMapData->MapId == map.MapId) {
    // The test compares MapId, so another row with the same scene reuses it. The pointer still has
    // to move to the new row, because SetupGame reads the play time and the counts from there.
    // Only the address is kept, so the row must stay where it is for the whole match.
    curMapData = &map;
    SetupGame();
  } else {
    StartCoroutine(LoadMapScene(&map));
  }
}

eng::Routine GameManagerTolvik::LoadMapScene(const MapDataTolvik* map) {
  auto& scenes = world().scenes();
  if (curMap) {
    // The player is not pooled: it lets go of the old map's rooms itself. Lent objects
    // may hang under the old map's objects; take them back before it goes.
    if (player) player->LeaveMap();
    if (auto* pool = PoolManagerTolvik::Ins) pool->RecycleAll();
    // Unloading needs the old row's MapId, so it comes before curMapData is replaced. Clearing
    // curMap is what lets the wait further down notice that the new scene's controller has
    // arrived.
    scenes.UnloadSceneAsync(curMapData->MapId);
    curMap = nullptr;
  }
  curMapData = map;
  auto op = scenes.LoadSceneAsync(map->MapId, eng::LoadSceneMode::Additive);
  co_await eng::WaitFor(op);
  if (op->failed()) {
    curMapData = nullptr;
    ReturnHome("LoadMap: the scene of map \"" + map->MapName + "\" (build index " + std::to_string(map->MapId) +
               ") did not load: " + op->error(),
               map->MapName + " could not be loaded. Please pick another map.");
    co_return;
  }
  // A finished load does not by itself mean that curMap is set. The wait is limited to
  // kMapRegisterFrames frames, so a scene without a controller ends at Home instead of staying on
  // the loading screen.
  for (int frame = 0; !curMap && frame < kMapRegisterFrames; ++frame) co_await eng::WaitForFrame();
  if (!curMap) {
    // The scene itself did load, so it has to be taken out again. With both pointers null, the
    // next choice of any map takes the full loading path.
    scenes.UnloadSceneAsync(map->MapId);
    curMapData = nullptr;
    ReturnHome("LoadMap: the scene of map \"" + map->MapName + "\" (build index " + std::to_string(map->MapId) +
               ") has no map controller",
               map->MapName + " could not be loaded. Please pick another map.");
    co_return;
  }
  // The screens the match ends on are read now, not in its last frame.
  if (auto* cm = API::UI::CanvasManager::Ins)
    for (const char* screen : {API::UI::UIConfigTolvik::Win, API::UI::UIConfigTolvik::Lose}) cm->ReadScreenTemplate(screen);
  SetupGame();
}

template <class T>
void GameManagerTolvik::Shuffle(std::vector<T>& v) {
  // A Fisher-Yates shuffle from the back: entry i swaps with one drawn from 0 to i, itself
  // included. Four entries draw from 0-3, 0-2 and 0-1; an empty list or a single entry draws
  // nothing.
  for (int i = static_cast<int>(v.size()) - 1; i > 0; --i)
    std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(world().random().Range(0, i + 1))]);
}

std::vector<eng::Transform*> GameManagerTolvik::SpawnOrder(const std::vector<eng::Transform*>& points,
                                                           const std::optional<std::vector<int>>& fixed,
                                                           const char* what) {
  std::vector<eng::Transform*> order = points;
  if (fixed) {
    std::vector<int> sorted = *fixed;
    std::sort(sorted.begin(), sorted.end());
    bool valid = sorted.size() == points.size();
    // A valid order holds each index once, so its sorted copy must read 0, 1, 2 and so on. For
    // three points {2, 0, 1} passes and yields points 2, 0, 1, while {0, 0, 2} fails at the second
    // place and a random order is drawn instead.
    for (size_t i = 0; valid && i < sorted.size(); ++i) valid = sorted[i] == static_cast<int>(i);
    if (valid) {
      for (size_t i = 0; i < order.size(); ++i) order[i] = points[static_cast<size_t>((*fixed)[i])];
      return order;
    }
    world().log().Error(std::string("SetupGame: the fixed ") + what + " spawn order is not an order of the map's " +
                        std::to_string(points.size()) + " points; drawing one");
  }
  Shuffle(order);
  return order;
}

void GameManagerTolvik::SetupGame() {
  if (warningSFX) {
    warningSFX->Stop();
    warningSFX = nullptr;
    warningPaused = false;
  }
  CheckSeekerTutorialAtSetup();
  // A match left during spawning may still have its routines running.
  StopCoroutine(seekerSpawning);
  StopCoroutine(hiderSpawning);
  StopCoroutine(loadingOff);
  StopCoroutine(gameplayCountDown);
  // Comes after the routines are stopped, since a spawner still running could borrow another bot
  // after the recall. The lists cleared below point at pooled objects and would otherwise carry
  // the last match's characters, items and gates into this one.
  if (auto* pool = PoolManagerTolvik::Ins) pool->RecycleAll();
  collectItem.clear();
  openGate.clear();
  curCollectedItem = 0;
  if (camController) camController->ResetAngle();
  curMap->SetupGame();
  hiders.clear();
  seekers.clear();
  gameplayTime = curMapData->PlayTime;
  canUseBotData.clear();
  if (auto* data = Catalogue(); data && data->BotData)
    for (int i = 0; i < static_cast<int>(data->BotData->Data.size()); ++i) canUseBotData.push_back(i);
  // Both orders must exist before the spawners start. The seeker order is read again by
  // SetupPlayerRole, to place a player who joins as a seeker.
  hiderSpawnPos = SpawnOrder(curMap->SpawnHiderPos, fixedDraws.hiderSpawnOrder, "hider");
  seekerSpawnPos = SpawnOrder(curMap->SpawnSeekerPos, fixedDraws.seekerSpawnOrder, "seeker");
  if (auto* sound = API::Sound::SoundManager::Ins) sound->ChangeBGM(API::Sound::MusicId::Match);
  seekerSpawning = StartCoroutine(SpawnSeekers());
  hiderSpawning = StartCoroutine(SpawnHiders());
}

// A bot's name (one not yet given in this match) and hammer, drawn in that order.
GameManagerTolvik::BotLook GameManagerTolvik::DrawBotLook() {
  auto* data = Catalogue();
  BotLook look;
  // The slot is a position in canUseBotData, which both spawners shorten. It is good only until
  // the next PlaceBot, so a spawner must not co_await between drawing a look and placing the bot.
  look.botSlot = world().random().Range(0, static_cast<int>(canUseBotData.size()));
  int hammer = world().random().Range(0, static_cast<int>(data->HammerSkinData->Data.size()));
  look.hammerObjectId = data->HammerSkinData->Data[static_cast<size_t>(hammer)].ObjectId;
  // Once all names are given out, further bots are simply called "Bot".
  look.name = canUseBotData.empty()
                  ? "Bot"
                  : data->BotData->Data[static_cast<size_t>(canUseBotData[static_cast<size_t>(look.botSlot)])].BotName;
  return look;
}

void GameManagerTolvik::PlaceBot(BaseCharacterControllerTolvik* bot, int skin, const BotLook& look, eng::Transform* at,
                                 int avoidancePriority) {
  bot->Setup(skin, at->position(), curMap->startRoom, {look.name, look.hammerObjectId, avoidancePriority});
  // Taking the name out is what keeps it from being given twice: with rows {4, 7, 9} left and slot
  // 1, the bot is named from row 7 and {4, 9} remain.
  if (!canUseBotData.empty()) canUseBotData.erase(canUseBotData.begin() + look.botSlot);
}

eng::Routine GameManagerTolvik::SpawnSeekers() {
  co_await eng::WaitForFrame();
  int n = SeekerBotCount();
  numSeekers = 0;
  auto* data = Catalogue();
  for (int i = 0; i < n; ++i) {
    auto* bot = PoolManagerTolvik::Ins ? PoolManagerTolvik::Ins->GetPoolObject<BaseCharacterControllerTolvik>(PoolManagerTolvik::SeekerBotPoolId)
                                       : nullptr;
    // Bots do not get row 0: with six seeker skins the draw gives 1 to 5.
    int skin = world().random().Range(1, static_cast<int>(data->SeekerSkinData->Data.size()));
    BotLook look = DrawBotLook();
    if (!bot) {
      world().log().Error("Seeker spawning: the pool has no seeker bot (kind 1)");
      co_return;
    }
    // Bots beyond the number of points start again at the first: with three points, bot 3 shares
    // point 0. The avoidance priorities run 50, 53, 56, while those of the hider bots begin 2, 5,
    // 8.
    PlaceBot(bot, skin, look, seekerSpawnPos[static_cast<size_t>(i) % seekerSpawnPos.size()], i * 3 + 50);
    seekers.push_back(bot);
    // Counted once it exists: a pool without seeker bots leaves the count at the real number.
    numSeekers += 1;
    co_await eng::WaitForSecondsRealtime(world().random().Range(0.5f, 1.0f));
  }
}

eng::Routine GameManagerTolvik::SpawnHiders() {
  co_await eng::WaitForFrame();
  int n = HiderBotCount();
  numHiders = curNumHiders = 0;
  hudHiderIndex = fixedDraws.hudHiderIndex ? *fixedDraws.hudHiderIndex
                                           : world().random().Range(1, MapDatabaseTolvik::MaxHudHiderIndex + 1);
  // The preparation time starts at 16 and loses one for each hider handled before the HUD opens.
  // With a HUD index of 3, hiders 0, 1 and 2 bring it down to 13. With two hiders and the same
  // index, the HUD opens after the loop with 14.
  int t = 16;
  bool hudOpen = false;
  auto* data = Catalogue();
  for (int i = 0; i < n; ++i) {
    if (i == hudHiderIndex) {
      OpenGameplay(t);
      hudOpen = true;
    } else {
      t -= 1;
    }
    auto* bot = PoolManagerTolvik::Ins ? PoolManagerTolvik::Ins->GetPoolObject<BaseCharacterControllerTolvik>(PoolManagerTolvik::HiderBotPoolId)
                                       : nullptr;
    // Leaves out the first and the last row: with ten skins the draw gives 1 to 8.
    int skin = world().random().Range(1, static_cast<int>(data->HiderSkinData->Data.size()) - 1);
    BotLook look = DrawBotLook();
    if (!bot) {
      world().log().Error("Hider spawning: the pool has no hider bot (kind 0)");
      // Leaves the loop rather than the routine, because the HUD must still open below; without it
      // neither the role choice nor the countdown would start.
      break;
    }
    PlaceBot(bot, skin, look, hiderSpawnPos[static_cast<size_t>(i) % hiderSpawnPos.size()], i * 3 + 2);
    bot->OnStartPlay();
    hiders.push_back(bot);
    numHiders += 1;
    curNumHiders += 1;
    OnHiderFound.Invoke(curNumHiders, numSeekers);
    co_await eng::WaitForSecondsRealtime(world().random().Range(0.5f, 1.0f));
  }
  // A map with no more hiders than the HUD index opens the HUD after its last hider.
  if (!hudOpen) OpenGameplay(t);
}

void GameManagerTolvik::OpenGameplay(int t) {
  IsLoadDone = true;
  Open(UIConfigTolvik::Gameplay, {});
  // The two routines run side by side, so the countdown does not wait for the loading screen or
  // the role choice. Their handles are kept for SetupGame to stop them.
  loadingOff = StartCoroutine(LoadingOffWait());
  gameplayCountDown = StartCoroutine(PreparationCountdown(t));
}

bool GameManagerTolvik::IsLoadingScreenOff() const {
  auto* cm = CanvasManager::Ins;
  // With no canvas there is no screen to wait for; answering false here would keep LoadingOffWait
  // waiting.
  if (!cm) return true;
  auto it = cm->LoadedUI.find(UIConfigTolvik::Loading);
  return it == cm->LoadedUI.end() || !it->second || !it->second->gameObject()->activeInHierarchy();
}

eng::Routine GameManagerTolvik::LoadingOffWait() {
  co_await eng::WaitUntil([this] { return IsLoadingScreenOff(); });
  int step = TutorialStep();
  // The tutorial steps come before fixedRole, and the role screen opens only when neither settles
  // the role.
  if (step == TutorialSteps::SeekerMatch) {
    SetupPlayerRole(Team::Seeker, false);
    UseShowHiderBooster();
  } else if (step == TutorialSteps::HiderMatch) {
    SetupPlayerRole(Team::Hider, false);
    co_await eng::WaitForSeconds(2);
    Open(UIConfigTolvik::Tutorial, {TutorialHint::Move});
    // The step moves on only after the hint has been opened. A new SetupGame during the two
    // seconds stops this routine and leaves the step as it was.
    Profile()->SetTutorialStep(Profile()->TutorialStep() + 1);
  } else if (fixedRole) {
    SetupPlayerRole(*fixedRole, false);
  } else {
    Open(UIConfigTolvik::SelectRole);
  }
}

eng::Routine GameManagerTolvik::PreparationCountdown(int t) {
  WaitCountDown.Invoke(t);
  while (t > 0) {
    co_await eng::WaitForSeconds(1);
    t -= 1;
    // The starting value is published at once and then each new value. From 13, listeners get 13
    // down to 0, and the tick sounds at 2, 1 and 0.
    if (t <= 2)
      if (auto* sound = API::Sound::SoundManager::Ins)
        sound->PlaySFX(API::Sound::SfxId::CountdownTick, false, nullptr, false);
    WaitCountDown.Invoke(t);
  }
  StartPlayGame();
}

// ---- the player's role ------------------------------------------------------------------

void GameManagerTolvik::SetupPlayerRole(Team team, bool isSpecial) {
  auto* data = Catalogue();
  auto* profile = Profile();
  curPlayerTeam = team;
  IsSpecialCharacter = isSpecial;
  if (!player) {
    world().log().Error("SetupPlayerRole: there is no player character");
    return;
  }
  player->SetupRole(team);
  if (!curMap || !curMapData || !profile || !data) {
    world().log().Error("SetupPlayerRole: no map is loaded");
    return;
  }
  int h = profile->CurHammer();
  int skin = profile->CurSkin();
  bool trialOn = FirstRemoteSetting ? FirstRemoteSetting() : RemoteTrialSkinsOn();
  // Stored counts 0 to 4 allow a trial, so a profile that begins at 0 gets five, each counted
  // before its draw. The trial changes only the local skin and hammer, not the profile's
  // selection. The special character never takes part.
  if (!isSpecial && profile->NumRandomSkin() <= 4 && trialOn) {
    profile->SetNumRandomSkin(profile->NumRandomSkin() + 1);
    int skins = team == Team::Hider ? static_cast<int>(data->HiderSkinData->Data.size())
                                    : static_cast<int>(data->SeekerSkinData->Data.size());
    skin = fixedDraws.trialSkin ? *fixedDraws.trialSkin : world().random().Range(0, skins - 1);
    h = fixedDraws.trialHammer ? *fixedDraws.trialHammer
                               : world().random().Range(0, static_cast<int>(data->HammerSkinData->Data.size()));
  }
  int hammerObject = data->HammerSkinData->Data[static_cast<size_t>(h)].ObjectId;
  if (team == Team::Hider) {
    // One target serves both roles: items to collect for a hider, NumNeedKill for a seeker.
    // OnItemCollected publishes it either way.
    numCollectToWin = curMapData->NumItemCollect;
    const auto& choices = curMap->SpawnPlayerHiderPos;
    const HiderPlayerSpawnData& choice = choices[static_cast<size_t>(world().random().Range(0, static_cast<int>(choices.size())))];
    // The special hider wears this row whatever skin the profile has selected, but keeps the
    // profile's hammer.
    if (isSpecial) skin = HiderSkinDatabaseTolvik::SpecialHiderRow;
    player->Setup(skin, choice.SpawnPos->position(), choice.StartRoom, {profile->UserName(), hammerObject});
    hiders.push_back(player);
    numHiders += 1;
    curNumHiders += 1;
    PlayerChooseRole.Invoke(Team::Hider, curCollectItem ? curCollectItem->ItemName : std::string());
  } else {
    numCollectToWin = curMapData->NumNeedKill;
    numSeekers += 1;
    // The bots fill the points from index 0, and the player takes index NumSeeker. With NumSeeker
    // 2 and five points that is the third point; with 5 and five points it wraps round to the
    // first.
    eng::Transform* at = seekerSpawnPos[static_cast<size_t>(curMapData->NumSeeker) % seekerSpawnPos.size()];
    player->Setup(skin, at->position(), curMap->startRoom, {profile->UserName(), hammerObject});
    seekers.push_back(player);
    PlayerChooseRole.Invoke(Team::Seeker, "Human");
  }
  LogLevel("start");
  OnItemCollected.Invoke(curCollectedItem, numCollectToWin);
  // Sent again because the player has just joined one of the two counts; the spawners may still be
  // adding bots to them.
  OnHiderFound.Invoke(curNumHiders, numSeekers);
  CurState = GameState::Playing;
  curMap->StartGame();
}

std::string GameManagerTolvik::RoleName() const {
  if (curPlayerTeam == Team::Seeker) return "seeker";
  return IsSpecialCharacter ? "baby" : "hider";
}

void GameManagerTolvik::LogLevel(const char* state) {
  if (auto* log = API::LogEvent::LogEventManager::Ins; log && curMapData)
    log->LogFirebaseEvent("Level_" + GameplayConstantTolvik::CheckStringLogEvent(curMapData->MapName),
                          {{"state", state}, {"role", RoleName()}});
}

// ---- the playing phase ------------------------------------------------------------------

void GameManagerTolvik::StartPlayGame() {
  StartGame.Invoke();
  for (size_t i = 0; i < seekers.size(); ++i) {
    // Start points are reused in turn: with two of them, seeker 2 goes to point 0. A seeker
    // without this interface is not moved but still gets OnStartPlay.
    if (auto* s = As<IBaseSeekerControllerTolvik>(seekers[i]))
      s->TeleportToStartPos(curMap->StartSeekerPos[i % curMap->StartSeekerPos.size()]->position());
    seekers[i]->OnStartPlay();
  }
  for (auto* h : hiders)
    if (auto* hi = As<IBaseHiderControllerTolvik>(h)) hi->OnHuntStart();
  SpawnCollectItem();
  if (curPlayerTeam == Team::Hider) {
    if (auto* p = dynamic_cast<IMatchPlayer*>(player)) p->TurnOnArrow();
  } else if (!hiders.empty()) {
    // In a seeker match one hider, drawn at random, gets CanCollectItem, and this comes after
    // SpawnCollectItem has put the items out.
    auto* h = hiders[static_cast<size_t>(world().random().Range(0, static_cast<int>(hiders.size())))];
    if (auto* hi = As<IBaseHiderControllerTolvik>(h)) hi->CanCollectItem();
  }
  // Takes over the handle of the preparation countdown, which is on its last step when it calls
  // this method. One handle is therefore enough for SetupGame to stop whichever countdown is
  // running.
  gameplayCountDown = StartCoroutine(PlayingCountdown());
  Invoke("SpawnItem", PowerUpInterval, [this] { SpawnItem(); });
}

bool GameManagerTolvik::IsPlayingCountdownRunning() const { return gameplayCountDown.IsRunning(); }

eng::Routine GameManagerTolvik::PlayingCountdown() {
  GameplayCountDown.Invoke(gameplayTime);
  // A play time of 3 publishes 3, 2, 1 and 0 over three seconds; 0 settles the match at once.
  // Running out of time favours the hiders, so a hider player wins and a seeker loses.
  while (gameplayTime > 0) {
    co_await eng::WaitForSeconds(1);
    gameplayTime -= 1;
    GameplayCountDown.Invoke(gameplayTime);
  }
  if (curPlayerTeam == Team::Hider) OnWin();
  else OnLose(1);
}

void GameManagerTolvik::SpawnCollectItem() {
  int m = curMapData->NumItemCollect;
  const auto& spots = curMap->CollectItemSpawnPos;
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(spots.size()); ++i) order.push_back(i);
  // Indices are shuffled instead of the map's own list, which keeps its order. Taking them from
  // the front gives each item a different spot.
  Shuffle(order);
  int marked = world().random().Range(0, m);
  std::shared_ptr<eng::Mesh> mesh;
  std::shared_ptr<eng::Material> mat;
  // When no kind was drawn both pointers stay null, and the item's Setup then keeps the look it
  // has.
  if (curCollectItem) {
    mesh = curCollectItem->ItemMesh.Get<eng::Mesh>(world().resources());
    mat = curCollectItem->ItemMaterial.Get<eng::Material>(world().resources());
  }
  // The spots set the upper limit: eight items wanted on a map with six spots gives six.
  for (int i = 0; i < m && i < static_cast<int>(order.size()); ++i) {
    auto* item = PoolManagerTolvik::Ins ? PoolManagerTolvik::Ins->GetPoolObject<CollectItemControllerTolvik>(PoolManagerTolvik::CollectItemPoolId)
                                        : nullptr;
    if (!item) {
      world().log().Error("SpawnCollectItem: the pool has no collectible item (kind 18)");
      return;
    }
    collectItem.push_back(item);
    item->Setup(spots[static_cast<size_t>(order[static_cast<size_t>(i)])]->position(), mesh, mat, i == marked);
  }
}

void GameManagerTolvik::OnItemCollect(CollectItemControllerTolvik* item) {
  auto it = std::find(collectItem.begin(), collectItem.end(), item);
  // An item that is not listed, such as one reported a second time, changes nothing.
  if (it == collectItem.end()) return;
  // Taken items leave the list in either match, so nobody is sent to one that is gone
  // (back in the pool at the origin); only a hider match counts them.
  collectItem.erase(it);
  if (curPlayerTeam == Team::Seeker) return;
  curCollectedItem += 1;
  OnItemCollected.Invoke(curCollectedItem, numCollectToWin);
  // The gates open once per match.
  if (curCollectedItem >= numCollectToWin && openGate.empty()) SpawnGate();
}

void GameManagerTolvik::SpawnGate() {
  int g = curMapData->NumGate;
  const auto& spots = curMap->GateOpenPos;
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(spots.size()); ++i) order.push_back(i);
  Shuffle(order);
  int marked = world().random().Range(0, g);
  for (int i = 0; i < g && i < static_cast<int>(order.size()); ++i) {
    auto* gate = PoolManagerTolvik::Ins ? PoolManagerTolvik::Ins->GetPoolObject<GateControllerTolvik>(PoolManagerTolvik::GatePoolId) : nullptr;
    if (!gate) {
      world().log().Error("SpawnGate: the pool has no gate (kind 19)");
      // Ends only the placing: gates already set up stay listed, and the hiders below are still
      // told.
      break;
    }
    gate->Setup(spots[static_cast<size_t>(order[static_cast<size_t>(i)])]->position(), i == marked);
    openGate.push_back(gate);
  }
  for (auto* h : hiders)
    if (auto* hi = As<IBaseHiderControllerTolvik>(h)) hi->CanGoThroughGate();
}

// ---- authored fields ----------------------------------------------------------------------

void GameManagerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  // An absent field keeps the member's value, while a list that is present replaces the old one as
  // a whole.
  if (f.Has("cameraSize")) {
    cameraSize.clear();
    for (size_t i = 0; i < f["cameraSize"].size(); ++i) cameraSize.push_back(f["cameraSize"][i].AsInt());
    if (cameraSize.size() != 3) f["cameraSize"].Fail("three fields of view, one per zoom step");
  }
  if (f.Has("skyBoxMat")) {
    skyBoxMat.clear();
    eng::JsonNode list = f["skyBoxMat"];
    for (size_t i = 0; i < list.size(); ++i) {
      SkyBox s;
      // A colour left out of an entry keeps the SkyBox default.
      s.top = list[i].GetColor("top", s.top);
      s.horizon = list[i].GetColor("horizon", s.horizon);
      s.ground = list[i].GetColor("ground", s.ground);
      skyBoxMat.push_back(s);
    }
  }
  if (f.Has("virtualCam")) virtualCam = ctx.ResolveComponent<eng::VirtualCamera>(f["virtualCam"]);
  if (f.Has("camController")) {
    camController = ctx.ResolveObject(f["camController"])->GetComponent<IFollowCameraTolvik>();
    if (!camController) f["camController"].Fail("an object with the follow camera (CameraControllerTolvik)");
  }
  if (f.Has("player")) player = ctx.ResolveComponent<BaseCharacterControllerTolvik>(f["player"]);
}
