#pragma once
// The match controller. It opens the first screens at start-up, loads the chosen map's
// scene next to the main scene, resets the pool and the rooms, spawns the seeker and hider
// bots one by one, places the player once a team is chosen, runs the preparation and
// playing countdowns, spawns the collectible items and then the gates, decides win and
// loss, tells every character that the match ended, records the result, logs analytics and
// opens the result popups. It also carries the tutorial hooks of the first two matches and
// the in-match queries characters forward to the map.
//
// The class is one component; its definitions are split by flow: GameManagerTolvik.cpp
// (start-up, set-up, spawning, the role and the playing phase), GameManagerTolvikEnd.cpp
// (win and loss, continuing, leaving), GameManagerTolvikServices.cpp (what characters and
// the HUD ask during play) and GameManagerTolvikTutorial.cpp (the tutorial hooks).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/characters/Team.h"
#include "game/api/MulticastEvent.h"
#include "game/match/GameState.h"
#include "game/match/MapRecords.h"
#include "game/match/MatchHost.h"

namespace eng {
class AudioSource;
class VirtualCamera;
}  // namespace eng
class BaseCharacterControllerTolvik;
class CollectItemControllerTolvik;
class GateControllerTolvik;
class IFollowCameraTolvik;
class MapControllerTolvik;
class RoomControllerTolvik;
struct CollectItemDataTolvik;
struct MapDataTolvik;

// One sky of the sky-box list: the gradient the renderer draws behind the map.
struct SkyBox {
  eng::Color top{0.30f, 0.55f, 0.90f, 1};
  eng::Color horizon{0.80f, 0.88f, 0.95f, 1};
  eng::Color ground{0.55f, 0.57f, 0.60f, 1};
};

class GameManagerTolvik : public eng::Behaviour, public MatchHost {
 public:
  static inline GameManagerTolvik* Ins = nullptr;

  bool IsLoadDone = false;
  GameState CurState = GameState::Playing;
  MulticastEvent<int> WaitCountDown;                  // preparation seconds left
  MulticastEvent<> StartGame;                         // the playing phase begins
  MulticastEvent<Team, std::string> PlayerChooseRole;  // the player's team and the mission word
  MulticastEvent<int> GameplayCountDown;              // playing seconds left
  MulticastEvent<int, int> OnHiderFound;              // hiders still in play, seekers in the match
  MulticastEvent<> EndGame;                           // the match ended (win, loss or leave)
  std::function<void()> TurnOffTutorial;           // set by the tutorial overlay
  MulticastEvent<int> OnSpecialUseBooster;            // 0 speed booster, 1 show-hider booster
  MulticastEvent<int, int> OnItemCollected;           // progress and target

  // Authored.
  IFollowCameraTolvik* camController = nullptr;  // the follow camera, reset at every set-up
  eng::VirtualCamera* virtualCam = nullptr;
  std::vector<int> cameraSize{60, 50, 70};  // field of view per zoom step 0, 1, 2
  std::vector<SkyBox> skyBoxMat;
  // The player character (the main scene's player object): the one place that says who
  // the player is.
  BaseCharacterControllerTolvik* player = nullptr;
  // A fixed team instead of the role popup (command line and scenario runs).
  std::optional<Team> fixedRole;
  // The first remote setting: may the player get a random trial skin. Read when the role
  // is set up. Unset: the remote configuration's entry 0 (no remote configuration means no
  // trial skins); tests put their own switch here.
  std::function<bool()> FirstRemoteSetting;

  // Draws a test can fix. Each one left empty (as the game leaves them) is drawn as usual;
  // one that is set is used instead, and nothing is drawn for it, so the draws after it
  // shift. The caller keeps the values in their ranges; only the spawn orders are checked.
  struct FixedDraws {
    std::optional<int> hudHiderIndex;  // k: the hider index at which the HUD opens (1 … 5)
    std::optional<int> trialSkin;      // the trial skin, when the player gets one
    std::optional<int> trialHammer;    // the trial hammer row, when the player gets one
    // Spawn orders as positions in the map's SpawnHiderPos / SpawnSeekerPos lists; a list
    // that does not hold every position exactly once is ignored (with an error).
    std::optional<std::vector<int>> hiderSpawnOrder;
    std::optional<std::vector<int>> seekerSpawnOrder;
  };
  FixedDraws fixedDraws;

  // Match state.
  std::vector<BaseCharacterControllerTolvik*> hiders;
  std::vector<BaseCharacterControllerTolvik*> seekers;
  std::vector<int> canUseBotData;
  std::vector<CollectItemControllerTolvik*> collectItem;
  std::vector<GateControllerTolvik*> openGate;
  int curCollectedItem = 0;
  int numCollectToWin = 0;
  int gameplayTime = 0;
  int numHiders = 0;
  int curNumHiders = 0;
  int numSeekers = 0;
  const CollectItemDataTolvik* curCollectItem = nullptr;
  bool IsSpecialCharacter = false;
  uint32_t checkLayer = 0;
  eng::AudioSource* warningSFX = nullptr;
  std::vector<eng::Transform*> hiderSpawnPos;
  std::vector<eng::Transform*> seekerSpawnPos;
  // The preparation k of the current match (the hider index at which the HUD opens).
  int hudHiderIndex = 0;

  // Why the map the player picked last could not be played, for the Home screen to show;
  // empty when nothing went wrong. TakePlayProblem hands it over once and clears it.
  std::string PlayProblem;
  std::string TakePlayProblem() { return std::exchange(PlayProblem, {}); }
  // Frames a freshly loaded map scene gets for its map controller to register.
  static constexpr int kMapRegisterFrames = 120;

  int CurMapId() const { return curMapId; }
  const MapDataTolvik* CurMapData() const { return curMapData; }
  Team CurPlayerTeam() const override { return curPlayerTeam; }
  MapControllerTolvik* CurMap() const { return curMap; }
  BaseCharacterControllerTolvik* Player() const override { return player; }
  bool IsPlayingCountdownRunning() const;

  // ---- operations of the match flow ----------------------------------------------------
  void OnPlayButtonClick(int mapId);
  void OnReplay();
  void LoadMap(const MapDataTolvik& map);
  void SetupGame();
  void SetupPlayerRole(Team team, bool isSpecial);
  void StartPlayGame();
  void HiderFound(bool isPlayer, bool isPlayerKill);
  void HiderGoThroughGate(bool isPlayer);
  void OnItemCollect(CollectItemControllerTolvik* item);
  void OnWin();
  void OnLose(int type);
  void ShowWinPopup();
  void AddTime(int num);
  void Revival();
  void OnLeaveGame();
  // "seeker", "hider" or "baby" (the special hider form), as analytics reports the role.
  std::string RoleName() const;
  // Logs "Level_<map>" with the state ("start", "win", "lose") and the role.
  void LogLevel(const char* state);
  void OffTutorial();
  void SetMap(MapControllerTolvik* map) { curMap = map; }

  // ---- what characters and the HUD ask during play -------------------------------------
  void UseShowHiderBooster();
  // A hider took a power-up pickup: fog and the seekers' power-up effect for 10 s.
  void OnHiderGetItem();
  // The HUD's camera button: the next of the three fields of view, over 0.5 s.
  void ChangeCamView();
  bool isCameraSizeMoving = false;
  void SpawnItem();
  void PlayWarringTimeSFX();
  void OnPauseGame(bool isPause);
  // The last hider of `hiders` a seeker at `pos` can see within `seeRange`: moving, or
  // standing undisguised; a possible target; in range (exactly `seeRange` counts); and with
  // no "MapCollider" wall between the two points one unit above their feet. Null when none.
  BaseCharacterControllerTolvik* GetCanSeeHider(eng::Vector3 pos, float seeRange) const;
  eng::Vector3 GetGateTeleportPos() const;
  // The nearest item still to collect / open gate; the first listed of equally near ones.
  // Null when there is none.
  CollectItemControllerTolvik* GetItemClosestToCollect(eng::Vector3 pos) const;
  GateControllerTolvik* GetGateController(eng::Vector3 pos) const;
  std::optional<BotHiderMoveData> GetRandomHiderPos();
  bool CheckPosStillAvalable(const BotHiderMoveData& moveData) const;
  void SetPosAvalable(const BotHiderMoveData& moveData);
  void OnHiderReachPos(const BotHiderMoveData& moveData);
  // A seeker bot's next search target (a room other than `preRoomId` where the map allows);
  // none when no map is loaded or the map has no room to search.
  std::optional<BotSeekerMoveData> GetRandomRoomObjectAttack(int preRoomId);
  // `data` with its room's current objects and whether the player is in that room; `data`
  // unchanged when its room is not on the map.
  BotSeekerMoveData UpdateMoveData(BotSeekerMoveData data);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Fields: "cameraSize" [3 ints], "skyBoxMat" [{"top","horizon","ground"} colours],
  // "virtualCam", "camController" and "player" (object paths).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::Routine WaitForProfile();
  eng::Routine LoadMapScene(const MapDataTolvik* map);
  eng::Routine SpawnSeekers();
  eng::Routine SpawnHiders();
  struct BotLook {
    int botSlot = 0;  // index into canUseBotData
    int hammerObjectId = 0;
    std::string name;
  };
  BotLook DrawBotLook();
  void PlaceBot(BaseCharacterControllerTolvik* bot, int skin, const BotLook& look, eng::Transform* at, int avoidancePriority);
  eng::Routine LoadingOffWait();
  eng::Routine PreparationCountdown(int t);
  eng::Routine PlayingCountdown();
  eng::Routine TutorialHintWait();
  void OpenGameplay(int t);
  void SpawnCollectItem();
  void SpawnGate();
  void EndAll(bool playerSideWins, bool leaving);
  void StopWarning();
  bool IsLoadingScreenOff() const;
  // A map that cannot be played: logs `why` as an error, takes the Loading screen away and
  // shows Home again with `message` for the player, so nobody is left on a Loading screen
  // or a bare sky.
  void ReturnHome(const std::string& why, const std::string& message);
  template <class T>
  void Shuffle(std::vector<T>& v);
  // The map's spawn points in this match's order: `fixed` when it is a valid order, else shuffled.
  std::vector<eng::Transform*> SpawnOrder(const std::vector<eng::Transform*>& points,
                                          const std::optional<std::vector<int>>& fixed, const char* what);
  // Tutorial hooks of the set-up (GameManagerTolvikTutorial.cpp).
  void CheckSeekerTutorialAtSetup();
  int SeekerBotCount() const;
  int HiderBotCount() const;

  MapControllerTolvik* curMap = nullptr;
  int curMapId = -1;
  const MapDataTolvik* curMapData = nullptr;
  Team curPlayerTeam = Team::Seeker;
  eng::Routine HiderItemFog();
  // Ends a hider's power-up at once (its timer stopped, fog off, seekers told); nothing when
  // none is in force. EndHiderItem is the same without stopping the timer (the timer's end).
  void StopHiderItem();
  void EndHiderItem();
  bool hiderItemOn = false;
  eng::Coroutine gameplayCountDown;
  eng::Coroutine useItemCountDown;
  eng::Coroutine seekerSpawning, hiderSpawning, loadingOff;
  bool warningPaused = false;
};
