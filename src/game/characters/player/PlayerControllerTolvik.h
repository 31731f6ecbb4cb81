#pragma once
// The character the user controls: one object of the main scene, reused for every match
// and both teams. The match controller gives it its team (SetupRole) and then sets it up;
// from then on it walks where the pad points relative to the camera heading, turns its
// model toward the motion, plays footsteps and, while boosted, leaves after-images.
//
// As a hider it disguises itself as a random room object, jumps, collects items, follows
// the guide arrow and escapes through a gate; as a seeker it jumps and swings a hammer
// that kills the hider bots in reach. After a revival or extra time it cannot be hit for
// ProtectionTime seconds. The HUD (and, on desktop, PlayerActionKeysTolvik) calls its
// actions.
#include <map>
#include <string>

#include "game/characters/BaseCharacterControllerTolvik.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/characters/IBaseSeekerControllerTolvik.h"
#include "game/match/IMatchPlayer.h"

namespace eng {
class AudioSource;
class VirtualCamera;
}  // namespace eng
class PlayerArrowControllerTolvik;
class PlayerMoveControllerTolvik;

class PlayerControllerTolvik : public BaseCharacterControllerTolvik,
                               public IBaseHiderControllerTolvik,
                               public IBaseSeekerControllerTolvik,
                               public IMatchPlayer {
 public:
  static inline PlayerControllerTolvik* Ins = nullptr;

  static constexpr int SeekerLayer = 8;
  static constexpr int HiderLayer = 9;
  static constexpr int SeekerAvoidancePriority = 50;
  static constexpr int HiderAvoidancePriority = 1;
  // The hit reaches this much farther than the authored range.
  static constexpr float HitRangeFactor = 1.3f;
  // Height of the sweep's origin above the player's feet.
  static constexpr float SweepHeight = 0.5f;
  static constexpr float BoostFactor = 1.5f;
  // After-images: at most one per ShadowInterval, and only after moving ShadowMinStep.
  static constexpr float ShadowInterval = 0.01f;
  static constexpr float ShadowMinStep = 0.02f;
  // The model turns only toward directions more than this many degrees away.
  static constexpr float TurnDeadZone = 2.0f;
  static constexpr float ProtectionTime = 3.0f;

  // Authored.
  float attackRange = 2.0f;
  float rotateSpeed = 720.0f;  // model turn, degrees per second
  eng::Transform* camFollowTarget = nullptr;
  uint32_t groundCheckMask = 0;  // authored; not used
  eng::VirtualCamera* winCam = nullptr;
  PlayerArrowControllerTolvik* arrow = nullptr;

  // State.
  float moveSpeed = 0;
  eng::AudioSource* moveSource = nullptr;
  float moveSpeedBoost = 1;
  HiderFormTolvik form = HiderFormTolvik::Human;
  uint32_t objectMask = 0;
  std::map<int, BaseObjectControllerTolvik*> attackObject;
  bool isAttack = false;
  Team curTeam = Team::Seeker;
  float targetPlayerAngle = 0;
  eng::Vector2 moveVect;
  float timeWaitCreateShadow = 0;
  eng::Vector3 lastPosCreateShadow;
  bool isJumping = false;
  bool isOnGroud = true;
  bool canBeAttack = true;

  // ---- what the match controller calls ----------------------------------------------
  void SetupRole(Team team) override;
  // modelId: the skin row of the team's skin table; extraParm: [0] user name (string),
  // [1] hammer model index (int).
  void Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extraParm) override;
  void TurnOnArrow() override;
  void TeleportToStartPos(eng::Vector3 pos) override;
  void ContinueGame() override;
  void OnRevival(eng::Vector3 revivalPos, RoomControllerTolvik* startRoom) override;
  void EndGame(bool isWin) override;
  // The map is going away under a player that may still be in a match there: stop, and
  // keep no room, volume or lent model of it.
  void LeaveMap() override;
  int CurObjectId() const override;
  // The current room's id, or -1 outside every room.
  int CurRoomId() const;

  // ---- what the HUD calls ----------------------------------------------------------
  void Attack() override;
  void Transform() override;
  void Jump();
  void ShowCommentText(const std::string& text);
  void OnUseSpeedBooster();

  // ---- pickups, gates and hammers --------------------------------------------------
  bool CollectItem() override;
  bool CollectBoosterItem() override;
  void GoThroughGate() override;
  void OnHit(bool isPlayerHit) override;
  void OnDie(bool isPlayerKill) override;
  bool CanBeTarget() override;

  // Nothing for the player: bots only.
  void CanGoThroughGate() override {}
  void CanCollectItem() override {}
  void TurnOnOffItem(bool) override {}
  // The player is never a candidate of the show-hider power-up (CanBoosterShow is false);
  // a call is a programming error (throws std::logic_error).
  void BoosterShow() override;
  bool CanBoosterShow() const override { return false; }
  HiderFormTolvik Form() const override { return form; }
  void SetForm(HiderFormTolvik) override {}

  // ---- per frame and events --------------------------------------------------------
  void GetInput(eng::Vector2 v) { moveVect = v; }
  void OnAnimationEvent(const std::string& eventName) override;
  void ChangeMoveAnimationState(bool isMove) override;
  void OnControllerColliderHit(const eng::ControllerColliderHit& hit) override;

  // The walking direction for pad vector `pad` under a camera pivot facing `pivotForward`:
  // the pivot's heading turned by the pad's angle from screen-up (right turns right).
  // Zero when the pivot looks straight up or down.
  static eng::Vector3 WalkDirection(eng::Vector3 pivotForward, eng::Vector2 pad);
  // One frame of the model's turn: from yaw `y` toward `t` by at most `s` degrees.
  static float TurnStep(float y, float t, float s);

  // Fields: "attackRange", "rotateSpeed", "camFollowTarget", "winCam", "arrow" (object
  // paths), "groundCheckMask" (layer names), and the character's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Move();
  void Rotate();
  void CreateShadow();
  void CheckForTutorial();
  void Hit();
  void Sweep();
  void StopFootsteps();
  void WaitCanBeAttack();
  PlayerMoveControllerTolvik* playerMover() const;
};
