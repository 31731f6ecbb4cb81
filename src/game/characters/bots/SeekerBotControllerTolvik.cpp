/*
 * Runs a computer-controlled seeker as a state machine stepped once a frame while isPlaying is
 * true. A frame first settles the target: a hider in sight overrides the room search, which
 * otherwise goes on with targetRoomObject holding the room's refreshed list and randomTargetId the
 * entry being walked to. The swing decision then reads that choice. A swing outlasts the frame
 * that starts it: CheckAttack gathers attackObject, Attack raises isAttack, and the model's
 * animation events later deliver the hit and lower the flag. A bot taken from the pool still holds
 * its last match's state, so Setup has to run before it plays again.
 */
#include "game/characters/bots/SeekerBotControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/TextMesh.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/characters/AnimModelControllerTolvik.h"
#include "game/characters/BaseCharacterMoveControllerTolvik.h"
#include "game/characters/bots/BotParams.h"
#include "game/characters/bots/HiderBotControllerTolvik.h"
#include "game/data/SeekerSkinDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/RoomControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"

namespace {
// Names the pending chat call, so that Setup can cancel one left over from an earlier match.
constexpr const char* kChatCall = "WaitShowMoreText";
// The seeker model's command that starts a swing.
constexpr int kSwingCommand = 0;
}  // namespace

void SeekerBotControllerTolvik::Awake() {
  BaseBotControllerTolvik::Awake();
  // A controller that is already set is kept; the component lookup is only the fallback.
  if (!moveController) moveController = GetComponent<BaseCharacterMoveControllerTolvik>();
}

void SeekerBotControllerTolvik::Start() {
  // The player hider's body is on its own layer; the hammer must reach it as well as the
  // room objects and hider bots on "HitObject".
  objectMask = world().layers().GetMask({"HitObject"});
  int playerHider = world().layers().NameToLayer("PlayerHider");
  // NameToLayer gives a negative number for a layer that does not exist, and shifting by it would
  // be undefined.
  if (playerHider >= 0) objectMask |= 1u << playerHider;
}

// ---- set-up ---------------------------------------------------------------------------

void SeekerBotControllerTolvik::Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom,
                                      const ModelParams& extraParm) {
  // Cleared first, so that a missing skin or pool leaves no model at all instead of the previous
  // match's one. The rest of the class therefore tests this pointer before using it.
  animModelController = nullptr;
  const SeekerSkinDataTolvik* skin =
      StaticDataManagerTolvik::Ins ? StaticDataManagerTolvik::Ins->GetSeekerSkinData(modelId) : nullptr;
  if (!skin) {
    world().log().Error("SeekerBot: there is no seeker skin " + std::to_string(modelId) + " in the catalogue");
  } else if (PoolManagerTolvik::Ins) {
    animModelController = PoolManagerTolvik::Ins->GetPoolObject<AnimModelControllerTolvik>(skin->PoolId);
    if (!animModelController)
      world().log().Error("SeekerBot: pool kind " + std::to_string(skin->PoolId) + " is not an animated model");
  }
  if (moveController && moveController->navAgent) moveController->navAgent->avoidancePriority = bots::IntParam(extraParm, 2, 50);
  if (animModelController) animModelController->Setup({skin->Materials, skin->TurnOnSkinObjects, bots::IntParam(extraParm, 1)});
  BaseBotControllerTolvik::Setup(modelId, spawnPos, startRoom, extraParm);
  isAttack = false;
  attackObject.clear();
  // A bot from the pool starts its search afresh.
  targetRoomObject.reset();
  // With targetRoomObject empty and no hider in sight, the first CheckTargetMove of the hunt goes
  // straight to ChooseNewRoom.
  curTarget = nullptr;
  curTargetType = TargetType::RoomObject;
  targetObjectIndex = 0;
  if (playerName) playerName->gameObject()->SetActive(false);
  waitMove = LingerTime;
  seeRangeMultiplier = 1;
  // WaitShowMoreText schedules itself again, so without this cancel a reused bot could run two
  // chat chains side by side.
  CancelInvoke(kChatCall);
  Invoke(kChatCall, world().random().Range(ChatMin, ChatMax), [this] { WaitShowMoreText(); });
}

void SeekerBotControllerTolvik::WaitShowMoreText() {
  if (isPlaying) return;  // the hunt has started: the chat stops
  ShowRandomComment();
  Invoke(kChatCall, world().random().Range(ChatMin, ChatMax), [this] { WaitShowMoreText(); });
}

void SeekerBotControllerTolvik::SetupRole(Team playerTeam) {
  // Setup hides the label, so this has to be called after it for the label to show.
  if (playerName) playerName->gameObject()->SetActive(playerTeam != Team::Hider);
}

void SeekerBotControllerTolvik::TeleportToStartPos(eng::Vector3 pos) {
  if (moveController) moveController->Teleport(pos);
}

// ---- per frame --------------------------------------------------------------------------

void SeekerBotControllerTolvik::Update() {
  // No room tracking: rooms never offer seeker bots as targets.
  if (!isPlaying) return;
  // The target comes first because CheckAttack reads curTargetType and the room target that this
  // call has just settled.
  CheckTargetMove();
  CheckAttack();
}

void SeekerBotControllerTolvik::MoveTo(eng::Vector3 pos) {
  if (moveController) moveController->Move(pos);
}

// Needs a targetRoomObject and a randomTargetId inside its list; neither is checked here. The
// place is kept in curTargetPos, which CheckTargetMove uses both to tell arrival and to notice
// that the target has moved.
void SeekerBotControllerTolvik::WalkToTarget() {
  const eng::Vector3 p = targetRoomObject->RoomTargetObject[static_cast<size_t>(randomTargetId)];
  MoveTo(p);
  curTargetPos = p;
  curTarget = nullptr;
}

// Starts the search of a fresh room and resets the count of visited targets. preRoomId is the room
// just searched, or -1 when there is none, as after a chase. On success targetRoomObject holds a
// non-empty list; on failure it is empty, which is what makes CheckTargetMove call again on the
// next frame.
void SeekerBotControllerTolvik::ChooseNewRoom(int preRoomId) {
  curTargetType = TargetType::RoomObject;
  targetObjectIndex = 0;
  curTarget = nullptr;
  auto* gm = GameManagerTolvik::Ins;
  std::optional<BotSeekerMoveData> d = gm ? gm->GetRandomRoomObjectAttack(preRoomId) : std::nullopt;
  // A room with nothing to strike: another room that has something, drawn uniformly.
  if (d && d->RoomTargetObject.empty()) d = AnotherRoomWithTargets(d->RoomId);
  if (!d || d->RoomTargetObject.empty()) {
    // Nothing to search anywhere: wander, and choose again next frame.
    targetRoomObject.reset();
    RandomMove();
    return;
  }
  targetRoomObject = std::move(d);
  const int n = static_cast<int>(targetRoomObject->RoomTargetObject.size());
  randomTargetId = world().random().Range(0, n);
  // The upper bound is exclusive, so this draws 1 or 2.
  numNeedAttack = world().random().Range(1, 3);
  WalkToTarget();
}

// Collects the rooms that offer a target, leaving out the one just found empty, and draws one of
// them. Gives nothing when there is no map or no such room.
std::optional<BotSeekerMoveData> SeekerBotControllerTolvik::AnotherRoomWithTargets(int emptyRoomId) const {
  auto* gm = GameManagerTolvik::Ins;
  MapControllerTolvik* map = gm ? gm->CurMap() : nullptr;
  if (!map) return std::nullopt;
  std::vector<RoomControllerTolvik*> candidates;
  for (auto* room : map->rooms)
    if (room->roomId != emptyRoomId && !room->GetObjectPos().empty()) candidates.push_back(room);
  if (candidates.empty()) return std::nullopt;
  RoomControllerTolvik* room = candidates[static_cast<size_t>(world().random().Range(0, static_cast<int>(candidates.size())))];
  BotSeekerMoveData d;
  d.RoomId = room->roomId;
  // Only the room's id is filled in here and the target list is left to UpdateMoveData; the caller
  // still checks that list for being empty.
  return gm->UpdateMoveData(d);
}

// Gives nothing during a chase, before a room is chosen, or when the index lies outside the list.
// CheckAttack then holds back the swing.
std::optional<eng::Vector3> SeekerBotControllerTolvik::RoomTarget() const {
  if (curTargetType != TargetType::RoomObject || !targetRoomObject) return std::nullopt;
  const auto& list = targetRoomObject->RoomTargetObject;
  if (randomTargetId < 0 || randomTargetId >= static_cast<int>(list.size())) return std::nullopt;
  return list[static_cast<size_t>(randomTargetId)];
}

// One step of the target choice. The early returns are ordered by priority: a visible hider, no
// room yet, room finished, chosen entry gone, entry moved, still walking, still lingering. What is
// left below them is a completed visit.
void SeekerBotControllerTolvik::CheckTargetMove() {
  auto* gm = GameManagerTolvik::Ins;
  if (!gm) return;
  const eng::Vector3 me = transform()->position();

  if (BaseCharacterControllerTolvik* h = gm->GetCanSeeHider(me, seeRange * seeRangeMultiplier)) {
    curTargetType = TargetType::MoveObject;
    MoveTo(h->transform()->position());
    // Dropping the room means that once the hider is out of sight, the next frame starts a new
    // search with ChooseNewRoom(-1), which also sets the target type back to RoomObject.
    targetRoomObject.reset();
    curTarget = h->transform();
    return;
  }
  if (!targetRoomObject) {
    ChooseNewRoom(-1);
    return;
  }
  // The list is fetched anew each frame of the search, so its length and order may differ from the
  // last frame; the three checks below bring the index and the walk back into step with it.
  targetRoomObject = gm->UpdateMoveData(*targetRoomObject);
  const auto& list = targetRoomObject->RoomTargetObject;
  const int n = static_cast<int>(list.size());
  // The second test also catches an empty list, since targetObjectIndex is at least 0. Past this
  // point n is at least 1, which the random draw below depends on.
  if (targetObjectIndex == numNeedAttack || targetObjectIndex >= n) {
    ChooseNewRoom(targetRoomObject->RoomId);
    return;
  }
  if (randomTargetId >= n) {  // the list shrank
    randomTargetId = world().random().Range(0, n);
    WalkToTarget();
    return;
  }
  if (eng::Vector3::Distance(curTargetPos, list[static_cast<size_t>(randomTargetId)]) > SameTargetDistance) {
    WalkToTarget();  // the list changed under the index, or the target moved
    return;
  }
  if (eng::Vector3::Distance(me, curTargetPos) > TargetReachDistance) return;
  // Zero still counts as waiting. With LingerTime 1 and frames of 0.25 s the value runs 1, 0.75,
  // 0.5, 0.25, 0, -0.25: five frames wait and the sixth goes on.
  if (waitMove >= 0) {
    waitMove -= world().time().deltaTime;
    return;
  }
  // Refilled only when a linger has run out, ready for the next target.
  waitMove = LingerTime;
  if (curTargetType != TargetType::RoomObject) return;
  targetObjectIndex += 1;
  if (!isPlaying) return;
  if (targetObjectIndex != numNeedAttack && targetObjectIndex < n) {
    // Another target of this room than the one just visited (n >= 2 here).
    const int previous = randomTargetId;
    randomTargetId = world().random().Range(0, n - 1);
    // The draw covers one entry fewer than the list, and values from the previous index upward
    // move up by one to skip it. With n = 4 and previous = 1, the draws 0, 1, 2 become 0, 2, 3.
    if (randomTargetId >= previous) randomTargetId += 1;
    // curTargetPos still holds the old place here. The next frame of the search sees that it
    // differs from the new entry, and WalkToTarget then records it.
    MoveTo(list[static_cast<size_t>(randomTargetId)]);
    return;
  }
  ChooseNewRoom(targetRoomObject->RoomId);
}

// ---- the swing --------------------------------------------------------------------------

void SeekerBotControllerTolvik::Sweep(float range) {
  const eng::Vector3 origin = transform()->position() + eng::Vector3{0, sweepHeight, 0};
  // objectMask is 0 until Start has run; the sweep then falls back to the common layer alone.
  const uint32_t mask = objectMask ? objectMask : world().layers().GetMask({"HitObject"});
  std::map<int, BaseObjectControllerTolvik*> found;
  FindAttackableObject(range, origin, transform()->forward(), found, mask);
  for (auto& [id, ob] : found)
    if (ob != this) attackObject.try_emplace(id, ob);
}

void SeekerBotControllerTolvik::CheckAttack() {
  // Leaving before the clear matters: during a swing attackObject holds what was in reach at its
  // start, and Hit still needs it.
  if (isAttack) return;
  attackObject.clear();
  Sweep(attackRange);
  if (attackObject.empty()) return;
  if (curTargetType == TargetType::RoomObject) {
    // While searching only the chosen target is struck; the rest of the room is spared.
    std::optional<eng::Vector3> target = RoomTarget();
    if (!target) return;
    bool isTarget = false;
    for (auto& [id, ob] : attackObject)
      isTarget = isTarget || eng::Vector3::Distance(ob->transform()->position(), *target) <= SameTargetDistance;
    if (!isTarget) return;
  }
  Attack();
}

void SeekerBotControllerTolvik::Attack() {
  if (isAttack) return;
  // The loop runs over a copy, so a change to attackObject made while the hiders react cannot
  // disturb it.
  auto found = attackObject;
  for (auto& [id, ob] : found)
    if (auto* hider = dynamic_cast<HiderBotControllerTolvik*>(ob)) hider->OnTargetAttack();
  if (animModelController) animModelController->ExtraSetting({kSwingCommand, 1});
  // Stays set until the model's "EndAttack" event, or the next Setup; until then no other swing
  // can start.
  isAttack = true;
}

// The model's animation drives the second half of a swing: "Attack" lands the blow and "EndAttack"
// permits the next one. Other events are ignored here.
void SeekerBotControllerTolvik::OnAnimationEvent(const std::string& eventName) {
  if (eventName == "Attack") Hit();
  else if (eventName == "EndAttack") isAttack = false;
}

void SeekerBotControllerTolvik::Hit() {
  // What the swing found at its start is struck even if it has moved off since.
  Sweep(HitRangeFactor * attackRange);
  // The set is moved aside and the member emptied before the blows land, so the loop does not
  // depend on attackObject while OnHit runs other objects' code.
  auto struck = attackObject;
  attackObject.clear();
  for (auto& [id, ob] : struck) ob->OnHit(false);
  bots::PlayEffect(effect, ImpactEffect);
  if (auto* sound = API::Sound::SoundManager::Ins)
    sound->PlaySFX(world().random().Range(API::Sound::SfxId::HammerHitFirst, API::Sound::SfxId::HammerHitLast + 1), true,
                   transform(), false);
}

// ---- the match's course -------------------------------------------------------------------

void SeekerBotControllerTolvik::EndGame(bool isWin) {
  BaseBotControllerTolvik::EndGame(isWin);
  // A dead bot keeps its current animation instead of going to the win or idle one.
  if (isDead) return;
  targetRoomObject.reset();
  curState = isWin ? AnimGenericState::Win : AnimGenericState::Idle;
  if (animModelController) animModelController->SetAnimation(curState);
}

// ---- authored fields --------------------------------------------------------------------

void SeekerBotControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseBotControllerTolvik::Deserialize(f, ctx);
  attackRange = f.GetFloat("attackRange", attackRange);
  // Written as a negated comparison so that NaN is refused too, which a plain "<= 0" would let
  // through.
  if (!(attackRange > 0)) f["attackRange"].Fail("a positive hammer reach");
  seeRange = f.GetFloat("seeRange", seeRange);
  if (!(seeRange > 0)) f["seeRange"].Fail("a positive sight distance");
  sweepHeight = f.GetFloat("sweepHeight", sweepHeight);
  if (!(sweepHeight >= 0)) f["sweepHeight"].Fail("a height of zero or more above the bot's feet");
}
