/*
 * Drives the human player's character in both roles, seeker and hider. SetupRole has to come
 * before Setup, because curTeam decides which skin catalogue is read. While isPlaying is true,
 * Update turns the stick vector into a camera-relative walk, swings the model toward it, tracks
 * the room and watches for the tutorial's cue. Actions arrive as separate calls, and a swing lands
 * only when the model's animation event reaches Hit. Death, revival and the match's end share
 * isDead, canBeAttack and form, so the order of steps in those methods matters.
 */
#include "game/characters/player/PlayerControllerTolvik.h"

#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "game/api/LogEventManager.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/characters/AnimModelControllerTolvik.h"
#include "game/characters/BaseCharacterMoveControllerTolvik.h"
#include "game/characters/PlayerMoveControllerTolvik.h"
#include "game/characters/StaticModelControllerTolvik.h"
#include "game/characters/player/PlayerArrowControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/data/HiderSkinDatabaseTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/data/SeekerSkinDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/input/UserInputTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"

namespace {
namespace SfxId = API::Sound::SfxId;
// Names the call that ends the protection after a continue, so that Setup and LeaveMap can cancel
// it.
constexpr const char* kWaitCanBeAttackCall = "WaitCanBeAttack";
// The tutorial overlay opens above every other screen.
constexpr int kTutorialChildIndex = 99;
// Model commands (the seeker and hider models' ExtraSetting).
constexpr int kSwingCommand = 0, kForceStateCommand = 1, kSeeThroughCommand = 2;

// Without a profile the step reads as 0.
int TutorialStep() { return DynamicDataManagerTolvik::Ins ? DynamicDataManagerTolvik::Ins->TutorialStep() : 0; }
API::Sound::SoundManager* Sound() { return API::Sound::SoundManager::Ins; }

// Reads the hammer model index from the second parameter. The pointer form of any_cast gives null
// on another type instead of throwing, so a short list or a value not stored as exactly int yields
// 0.
int HammerParam(const ModelParams& p) {
  if (p.size() < 2) return 0;
  if (auto* h = std::any_cast<int>(&p[1])) return *h;
  return 0;
}

// An index beyond the authored list, or an empty entry in it, is skipped, so a character may be
// authored with fewer effects.
void PlayEffect(const std::vector<eng::ParticleSystem*>& effect, size_t i) {
  if (i < effect.size() && effect[i]) effect[i]->Play();
}

// A hider bot: another character that hides. The player never hits itself (it is not on
// the hammer's layer), so any hider character the sweep meets is a bot.
bool IsHiderBot(BaseObjectControllerTolvik* o, const BaseObjectControllerTolvik* self) {
  return o != self && dynamic_cast<BaseCharacterControllerTolvik*>(o) && dynamic_cast<IBaseHiderControllerTolvik*>(o);
}
}  // namespace

// ---- lifecycle ------------------------------------------------------------------------

void PlayerControllerTolvik::Awake() {
  Ins = this;
  if (!moveController) moveController = GetComponent<BaseCharacterMoveControllerTolvik>();
}

void PlayerControllerTolvik::OnDestroy() {
  // Cleared only while it still points here, so destroying an old player does not unregister a
  // newer one.
  if (Ins == this) Ins = nullptr;
  // The callback installed in Start captures this object and must not outlive it.
  UserInputTolvik::UpdateMove = nullptr;
  BaseCharacterControllerTolvik::OnDestroy();
}

void PlayerControllerTolvik::Start() {
  // Kept at a low priority until EndGame raises it for a win.
  if (winCam) winCam->priority = -1;
  UserInputTolvik::UpdateMove = [this](eng::Vector2 v) { GetInput(v); };
  objectMask = world().layers().GetMask({"HitObject"});
}

// Null when there is no mover or it is of another kind, so callers test the result before jumping.
PlayerMoveControllerTolvik* PlayerControllerTolvik::playerMover() const {
  return dynamic_cast<PlayerMoveControllerTolvik*>(moveController);
}

// ---- role and set-up --------------------------------------------------------------------

void PlayerControllerTolvik::SetupRole(Team team) {
  curTeam = team;
  ShowTeamLabel(team, /*keepColor=*/true);
  const bool seeker = team == Team::Seeker;
  gameObject()->SetLayer(seeker ? SeekerLayer : HiderLayer);
  moveSpeed = seeker ? GameplayConstantTolvik::SeekerSpeed : GameplayConstantTolvik::HiderSpeed;
  if (moveController && moveController->navAgent)
    moveController->navAgent->avoidancePriority = seeker ? SeekerAvoidancePriority : HiderAvoidancePriority;
}

// Readies the player for a match in the role already chosen. A missing skin or pool model is
// logged and the match goes on without one, which is why the model pointers are tested wherever
// they are used.
void PlayerControllerTolvik::Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom,
                                   const ModelParams& extraParm) {
  // The models of the previous match went back to the pool with the match set-up.
  animModelController = nullptr;
  objectModelController = nullptr;
  StopFootsteps();
  // A protection call left from a continue in the last match would otherwise fire in this one and
  // could cut a new protection short.
  CancelInvoke(kWaitCanBeAttackCall);

  const int h = HammerParam(extraParm);
  auto* data = StaticDataManagerTolvik::Ins;
  const AnimSkinDataTolvik* skin = nullptr;
  if (data) {
    if (curTeam == Team::Seeker) skin = data->GetSeekerSkinData(modelId);
    else skin = data->GetHiderSkinData(modelId);
  }
  if (!skin) {
    world().log().Error("PlayerController: there is no " + std::string(curTeam == Team::Seeker ? "seeker" : "hider") +
                        " skin " + std::to_string(modelId) + " in the catalogue");
  } else if (PoolManagerTolvik::Ins) {
    animModelController = PoolManagerTolvik::Ins->GetPoolObject<AnimModelControllerTolvik>(skin->PoolId);
    if (animModelController) animModelController->Setup({skin->Materials, skin->TurnOnSkinObjects, h});
    else world().log().Error("PlayerController: pool kind " + std::to_string(skin->PoolId) + " is not an animated model");
  }

  form = HiderFormTolvik::Human;
  curObjectId = -1;
  BaseCharacterControllerTolvik::Setup(modelId, spawnPos, startRoom, extraParm);

  attackObject.clear();
  isAttack = false;
  OnStartPlay();
  moveSpeedBoost = 1;
  isOnGroud = true;
  canBeAttack = true;
  if (winCam) winCam->priority = -1;
  isJumping = false;
  moveVect = {};
  curState = AnimGenericState::Idle;
}

void PlayerControllerTolvik::LeaveMap() {
  BaseCharacterControllerTolvik::LeaveMap();
  StopFootsteps();
  CancelInvoke(kWaitCanBeAttackCall);
  if (arrow) arrow->TurnOff();
  // Its models are lent by the pool, which takes them back with the map.
  animModelController = nullptr;
  objectModelController = nullptr;
  form = HiderFormTolvik::Human;
  attackObject.clear();
  isAttack = false;
}

// The id counts only for a disguised hider; a seeker or an undisguised player reports -1 even if
// curObjectId holds a value.
int PlayerControllerTolvik::CurObjectId() const {
  return curTeam == Team::Hider && form == HiderFormTolvik::Object ? curObjectId : -1;
}

int PlayerControllerTolvik::CurRoomId() const { return curInRoom ? curInRoom->roomId : -1; }

// ---- per frame ----------------------------------------------------------------------------

void PlayerControllerTolvik::Update() {
  if (!isPlaying) return;
  // Move runs before Rotate because it sets targetPlayerAngle, which Rotate then turns toward in
  // the same frame.
  Move();
  Rotate();
  CheckRoom();
  if (moveSpeedBoost > 1) CreateShadow();
  CheckForTutorial();
}

// Turns the stick vector into a level, camera-relative direction. The pivot's forward is flattened
// first, so looking up or down does not slow the walk. The stick angle is counter-clockwise
// positive and is negated for the turn about the up axis: a stick pushed right gives a = -90, so
// the forward direction is turned by +90. The stick's length does not affect the result.
eng::Vector3 PlayerControllerTolvik::WalkDirection(eng::Vector3 pivotForward, eng::Vector2 pad) {
  eng::Vector3 f{pivotForward.x, 0, pivotForward.z};
  f = f.magnitude() <= 1e-5f ? eng::Vector3{} : f.normalized();
  const float a = eng::Vector2::SignedAngle({0, 1}, pad);
  return (eng::Quaternion::AngleAxis(-a, eng::Vector3::up()) * f).normalized();
}

void PlayerControllerTolvik::Move() {
  if (!moveController) return;
  if (moveVect.magnitude() == 0) {
    // The mover is still called with zero, so that it learns that the walk has stopped.
    moveController->Move(eng::Vector3::zero());
    return;
  }
  const eng::Vector3 d = WalkDirection(camFollowTarget ? camFollowTarget->forward() : eng::Vector3::forward(), moveVect);
  moveController->Move(d * moveSpeed * moveSpeedBoost);
  if (modelParent) {
    const float e = eng::Vector3::SignedAngle(d, modelParent->forward(), eng::Vector3::up());
    // e is the signed angle from the walk direction to the model's facing, so subtracting it gives
    // the wanted yaw. The result may leave 0 to 360: a model at 350 that has to turn 30 further
    // has e = -30 and a target of 380. TurnStep relies on this to pick the short way round. Inside
    // the dead zone the former target stays.
    if (std::fabs(e) > TurnDeadZone) targetPlayerAngle = modelParent->localRotation().eulerAngles().y - e;
  }
  if (TutorialStep() == TutorialSteps::MoveHint)
    if (auto* gm = GameManagerTolvik::Ins) gm->OffTutorial();
}

// Moves yaw y toward target t by at most s degrees. b is t brought into 0 to 360 and serves to
// measure what is left; the direction comes from the raw t. For y = 350, t = 380 and s = 5, b is
// 20 and the gap 330, so no snap happens, and as t is not below y the result is 355. Comparing b
// instead would turn the long way round.
float PlayerControllerTolvik::TurnStep(float y, float t, float s) {
  const float b = t < 0 ? t + 360 : (t > 360 ? t - 360 : t);
  if (b == y) return y;
  if (s > std::fabs(b - y)) return t;
  return t < y ? y - s : y + s;
}

void PlayerControllerTolvik::Rotate() {
  if (!modelParent) return;
  const float y = modelParent->localRotation().eulerAngles().y;
  const float next = TurnStep(y, targetPlayerAngle, rotateSpeed * world().time().deltaTime);
  if (next != y) modelParent->SetLocalRotation(eng::Quaternion::Euler(0, next, 0));
}

// Drops an afterimage of the model in use at most once per ShadowInterval, and only after enough
// movement.
void PlayerControllerTolvik::CreateShadow() {
  timeWaitCreateShadow -= world().time().deltaTime;
  if (timeWaitCreateShadow > 0) return;
  const eng::Vector3 pos = transform()->position();
  // The timer is not refilled here, so a player who stood still leaves a shadow on the first frame
  // that takes it past ShadowMinStep.
  if (eng::Vector3::Distance(pos, lastPosCreateShadow) <= ShadowMinStep) return;
  timeWaitCreateShadow = ShadowInterval;
  if (form == HiderFormTolvik::Object && objectModelController) objectModelController->CreateShadow();
  else if (animModelController) animModelController->CreateShadow();
  lastPosCreateShadow = pos;
}

void PlayerControllerTolvik::Sweep() {
  // Rotate turns modelParent and not the root, so the sweep has to follow the model's facing to
  // hit where the hammer points.
  eng::Vector3 forward = modelParent ? modelParent->forward() : transform()->forward();
  FindAttackableObject(HitRangeFactor * attackRange, transform()->position() + eng::Vector3{0, SweepHeight, 0}, forward,
                       attackObject);
}

// Shows the smash hint when a hider bot first comes within the hammer's reach in the tutorial's
// seeker match. It sweeps with the same range as Hit, so the hint appears when a blow could land.
void PlayerControllerTolvik::CheckForTutorial() {
  if (TutorialStep() != TutorialSteps::SeekerMatch || curTeam != Team::Seeker) return;
  Sweep();
  for (auto& [id, object] : attackObject) {
    if (!IsHiderBot(object, this)) continue;
    if (auto* cm = API::UI::CanvasManager::Ins)
      cm->OpenUI(API::UI::UIConfigTolvik::Tutorial, {TutorialHint::Smash}, kTutorialChildIndex);
    // Moving to the next step also makes the test at the top fail from the next frame on, so the
    // overlay is not opened again.
    if (auto* profile = DynamicDataManagerTolvik::Ins) profile->SetTutorialStep(profile->TutorialStep() + 1);
    // One hint however many hiders are in reach: a second advance would skip the step the
    // swing turns the hint off at, and the hint would keep the match frozen for good.
    break;
  }
}

// ---- actions ------------------------------------------------------------------------------

void PlayerControllerTolvik::Attack() {
  if (isAttack) return;
  if (TutorialStep() == TutorialSteps::SmashHint)
    if (auto* gm = GameManagerTolvik::Ins) gm->OffTutorial();
  if (animModelController) animModelController->ExtraSetting({kSwingCommand, 1});
  isAttack = true;
}

void PlayerControllerTolvik::OnAnimationEvent(const std::string& eventName) {
  if (eventName == "Attack") Hit();
  else if (eventName == "EndAttack") isAttack = false;
}

void PlayerControllerTolvik::Hit() {
  Sweep();
  bool killed = false;
  for (auto& [id, object] : attackObject) {
    // Asked before OnHit, since the blow can kill the bot and change the answer. The static_cast
    // is valid because IsHiderBot has just confirmed the type.
    if (IsHiderBot(object, this) && static_cast<BaseCharacterControllerTolvik*>(object)->CanBeTarget()) killed = true;
    object->OnHit(true);
  }
  // One kill sound per swing, however many bots were hit.
  if (killed && Sound()) Sound()->PlaySFX(SfxId::Kill, false, nullptr, false);
  // Emptied after the blow, so that the next swing does not strike these objects again.
  attackObject.clear();
  PlayEffect(effect, 1);
  if (Sound())
    Sound()->PlaySFX(world().random().Range(SfxId::HammerHitFirst, SfxId::HammerHitLast + 1), true, transform(), false);
}

void PlayerControllerTolvik::Transform() {
  // Refused for a dead player and during the win pose. The role is not tested here;
  // PlayerActionKeysTolvik checks for a hider before calling.
  if (isDead || curState == AnimGenericState::Win) return;
  if (TutorialStep() == TutorialSteps::DisguiseHint)
    if (auto* gm = GameManagerTolvik::Ins) gm->OffTutorial();
  form = ToggleDisguise(form, modelParent);
}

void PlayerControllerTolvik::Jump() {
  if (isJumping) return;
  isJumping = true;
  if (auto* mover = playerMover()) mover->Jump();
  // This flag lets the next collider contact end the jump. While it is true
  // OnControllerColliderHit returns at once, so ordinary walking contacts cost nothing.
  isOnGroud = false;
}

void PlayerControllerTolvik::OnControllerColliderHit(const eng::ControllerColliderHit&) {
  if (isOnGroud) return;
  if (auto* mover = playerMover()) mover->EndJump();
  isJumping = false;
  isOnGroud = true;
}

void PlayerControllerTolvik::ShowCommentText(const std::string& text) { ShowText(text); }

void PlayerControllerTolvik::OnUseSpeedBooster() {
  moveSpeedBoost = BoostFactor;
  // With the timer at zero, the first shadow waits only for the player to get ShadowMinStep away
  // from here.
  timeWaitCreateShadow = 0;
  lastPosCreateShadow = transform()->position();
}

void PlayerControllerTolvik::ChangeMoveAnimationState(bool isMove) {
  BaseCharacterControllerTolvik::ChangeMoveAnimationState(isMove);
  if (isDead) return;
  // The old footsteps stop before new ones start, so two sounds do not overlap and moveSource
  // keeps the only one to be stopped later.
  StopFootsteps();
  if (isMove && Sound())
    moveSource = Sound()->PlaySFX(world().random().Range(SfxId::FootstepFirst, SfxId::FootstepLast + 1), true,
                                  transform(), true);
}

void PlayerControllerTolvik::StopFootsteps() {
  if (!moveSource) return;
  moveSource->Stop();
  // Forgetting the source makes a repeated call harmless, which matters as several methods call
  // this without checking.
  moveSource = nullptr;
}

// ---- pickups, gates, hits -----------------------------------------------------------------

bool PlayerControllerTolvik::CollectItem() { return curTeam == Team::Hider; }

bool PlayerControllerTolvik::CollectBoosterItem() {
  // Returning false refuses the pickup, so a seeker triggers neither the game manager's effect nor
  // the log entry.
  if (curTeam != Team::Hider) return false;
  auto* gm = GameManagerTolvik::Ins;
  if (gm) gm->OnHiderGetItem();
  if (auto* log = API::LogEvent::LogEventManager::Ins) {
    std::string map = gm && gm->CurMapData() ? GameplayConstantTolvik::CheckStringLogEvent(gm->CurMapData()->MapName) : "";
    log->LogFirebaseEvent("Get_Heart_Item", {{"map", map}});
  }
  return true;
}

void PlayerControllerTolvik::GoThroughGate() {
  if (curTeam != Team::Hider) return;
  auto* gm = GameManagerTolvik::Ins;
  if (!gm) return;
  if (moveController) moveController->Teleport(gm->GetGateTeleportPos());
  gm->HiderGoThroughGate(true);
}

// Calling this on the player is a programming error, so it throws instead of being ignored.
void PlayerControllerTolvik::BoosterShow() {
  throw std::logic_error("PlayerControllerTolvik::BoosterShow: the player is never revealed by the show-hider booster");
}

void PlayerControllerTolvik::OnHit(bool isPlayerHit) {
  // canBeAttack is false during the protection after a continue; hits in that time have no effect.
  if (!isDead && canBeAttack) OnDie(isPlayerHit);
}

void PlayerControllerTolvik::OnDie(bool isPlayerKill) {
  // The death plays on the human model.
  if (form == HiderFormTolvik::Object) Transform();
  if (auto* gm = GameManagerTolvik::Ins) gm->HiderFound(true, isPlayerKill);
  // Comes after the disguise is dropped, because Transform does nothing once isDead is set.
  BaseCharacterControllerTolvik::OnDie(isPlayerKill);
  StopFootsteps();
  PlayEffect(effect, 2);
}

bool PlayerControllerTolvik::CanBeTarget() { return canBeAttack && !isDead; }

// ---- the match's course -------------------------------------------------------------------

void PlayerControllerTolvik::TurnOnArrow() {
  if (arrow) arrow->Setup(transform());
}

void PlayerControllerTolvik::TeleportToStartPos(eng::Vector3 pos) {
  if (moveController) moveController->Teleport(pos);
}

// Closes the match for the player. A player who is dead keeps the death pose and gets neither the
// win camera nor a new animation.
void PlayerControllerTolvik::EndGame(bool isWin) {
  BaseCharacterControllerTolvik::EndGame(isWin);
  if (arrow) arrow->TurnOff();
  if (isDead) return;
  // Has to come before curState is set below: Transform refuses to act in the Win state, and the
  // victory would be played in disguise.
  if (form == HiderFormTolvik::Object) Transform();
  StopFootsteps();
  if (winCam) winCam->priority = isWin ? 1 : -1;
  curState = isWin ? AnimGenericState::Win : AnimGenericState::Idle;
  if (animModelController) animModelController->SetAnimation(curState);
}

// Puts the player back into play, dead or not, with ProtectionTime during which hits do not count.
// The see-through look is switched on only after a death, but WaitCanBeAttack sends the command to
// end it in both cases.
void PlayerControllerTolvik::ContinueGame() {
  // Tested before isDead is cleared below; this branch brings the model out of its death state.
  if (isDead) {
    curState = AnimGenericState::Idle;
    if (animModelController) {
      animModelController->ExtraSetting({kForceStateCommand, AnimGenericState::Idle});
      animModelController->ExtraSetting({kSeeThroughCommand, 1});
    }
  }
  isDead = false;
  isPlaying = true;
  if (animModelController) animModelController->TurnOnOff(true);
  canBeAttack = false;
  Invoke(kWaitCanBeAttackCall, ProtectionTime, [this] { WaitCanBeAttack(); });
}

void PlayerControllerTolvik::WaitCanBeAttack() {
  canBeAttack = true;
  if (animModelController) animModelController->ExtraSetting({kSeeThroughCommand, 0});
}

// Moves a hider to the revival place and rewrites its room membership by hand. It does not clear
// isDead or resume play; ContinueGame does that.
void PlayerControllerTolvik::OnRevival(eng::Vector3 revivalPos, RoomControllerTolvik* startRoom) {
  if (curTeam != Team::Hider) return;
  // EndGame switched the arrow off, which also cleared its set-up, so it needs a full Setup again.
  if (arrow) arrow->Setup(transform());
  if (moveController) moveController->Teleport(revivalPos);
  // Taken out of the old room before curInRoom is overwritten, or that room would go on listing
  // the player.
  if (curInRoom) curInRoom->RemoveObject(this);
  // The volumes recorded at the old place no longer apply after the teleport; the start room's own
  // volume is entered below in their stead. With no start room the player is in none, and
  // CurRoomId gives -1.
  inRoomCollider.clear();
  curInRoom = startRoom;
  if (startRoom) {
    AddRoomVolume(VolumeKey(startRoom), startRoom);
    startRoom->AddObject(this);
  }
}

// ---- authored fields ----------------------------------------------------------------------

void PlayerControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseCharacterControllerTolvik::Deserialize(f, ctx);
  attackRange = f.GetFloat("attackRange", attackRange);
  // The negated comparison refuses NaN as well as zero and negative values.
  if (!(attackRange > 0)) f["attackRange"].Fail("a positive hammer reach");
  rotateSpeed = f.GetFloat("rotateSpeed", rotateSpeed);
  if (!(rotateSpeed > 0)) f["rotateSpeed"].Fail("a positive turn speed in degrees per second");
  if (f.Has("camFollowTarget")) camFollowTarget = ctx.ResolveObject(f["camFollowTarget"])->transform();
  if (f.Has("winCam")) winCam = ctx.ResolveComponent<eng::VirtualCamera>(f["winCam"]);
  if (f.Has("arrow")) arrow = ctx.ResolveComponent<PlayerArrowControllerTolvik>(f["arrow"]);
  if (f.Has("groundCheckMask")) {
    eng::JsonNode names = f["groundCheckMask"];
    for (size_t i = 0; i < names.size(); ++i) {
      int layer = world().layers().NameToLayer(names[i].AsString());
      if (layer < 0) names[i].Fail("a layer name of Physics/layers");
      // Each name adds one bit to the mask, so layers 3 and 5 add 8 and 32, which makes 40. The
      // check above keeps a negative layer from reaching the shift.
      groundCheckMask |= 1u << layer;
    }
  }
}
