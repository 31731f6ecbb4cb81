#pragma once
// A seeker bot. During the preparation countdown it stands at its spawn point and chats
// (a bubble every 1-2 s). Once the hunt starts, every frame it first looks for a hider it
// can see (a moving or undisguised one, within seeRange, halved while a hider's power-up is
// in force, not behind a wall) and chases it, swinging at whatever is in reach. Otherwise
// it searches rooms: it picks a room (leaning toward the player hider's), walks to one or
// two random targets there (objects and hiders alike: it cannot tell a still disguised
// hider from furniture), lingers about 1 s at each, swings only when its chosen target is
// in reach, and picks another room.
//
// The swing: hider bots found at its start are told (they may flee); the hit, at the
// swing's "Attack" event, reaches 1.3 x attackRange and strikes everything found at the
// start or at the hit. A chosen room without a target makes it pick another; when no room
// offers one it wanders until one does.
//
// Set-up parameters (extraParm): [0] display name, [1] hammer model index, [2] navigation
// avoidance priority.
#include <map>
#include <optional>

#include "game/characters/BaseBotControllerTolvik.h"
#include "game/characters/IBaseSeekerControllerTolvik.h"
#include "game/match/MapRecords.h"

class SeekerBotControllerTolvik : public BaseBotControllerTolvik, public IBaseSeekerControllerTolvik {
 public:
  enum class TargetType { RoomObject = 0, MoveObject = 1 };

  // The hit reaches this much farther than the swing decision.
  static constexpr float HitRangeFactor = 1.3f;
  // A room target counts as reached within this distance; the bot then lingers LingerTime.
  static constexpr float TargetReachDistance = 2.0f;
  static constexpr float LingerTime = 1.0f;
  static constexpr float SeeRangeWithItem = 0.5f;
  // Seconds between chat bubbles before the hunt.
  static constexpr float ChatMin = 1, ChatMax = 2;
  // A found object is the chosen target when it stands this close to the target's place.
  static constexpr float SameTargetDistance = 0.01f;
  static constexpr size_t ImpactEffect = 0;

  // Authored.
  float attackRange = 2.0f;
  float seeRange = 10.0f;
  // Height of the sweep's origin above the bot's feet (authored to the models' size).
  float sweepHeight = 2.5f;

  // State.
  eng::Transform* curTarget = nullptr;  // the hider chased; null while searching
  eng::Vector3 curTargetPos;
  float seeRangeMultiplier = 1;
  TargetType curTargetType = TargetType::RoomObject;
  bool isAttack = false;
  uint32_t objectMask = 0;
  std::map<int, BaseObjectControllerTolvik*> attackObject;
  std::optional<BotSeekerMoveData> targetRoomObject;
  int targetObjectIndex = 0;
  int numNeedAttack = 1;
  float waitMove = LingerTime;
  int randomTargetId = 0;

  // modelId: a row of the seeker skin table.
  void Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extraParm) override;
  void EndGame(bool isWin) override;
  void SetupRole(Team playerTeam) override;
  void OnAnimationEvent(const std::string& eventName) override;

  void Attack() override;
  void TurnOnOffItem(bool isOn) override { seeRangeMultiplier = isOn ? SeeRangeWithItem : 1; }
  void TeleportToStartPos(eng::Vector3 pos) override;

  // One frame of the target choice and of the swing decision (public for the tests).
  void CheckTargetMove();
  void CheckAttack();
  // The current room target's place, when searching.
  std::optional<eng::Vector3> RoomTarget() const;

  // Fields: "attackRange", "seeRange", "sweepHeight", and the character's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void WaitShowMoreText();
  void ChooseNewRoom(int preRoomId);
  std::optional<BotSeekerMoveData> AnotherRoomWithTargets(int emptyRoomId) const;
  void WalkToTarget();
  void MoveTo(eng::Vector3 pos);
  void Sweep(float range);
  void Hit();
};
