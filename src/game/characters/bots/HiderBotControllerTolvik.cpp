/*
 * Steps a bot hider from Update: it walks to a free spot, disguises itself in that spot's room,
 * stays for a random time, then goes on to an item or another spot, and in the end to a gate.
 * moveData holds the current target, isTargetReach tells whether the bot has arrived, and
 * countDownToMove keeps it there. Targets that are not spots carry PosId -1, which keeps them out
 * of the manager's record of taken spots. Setup resets this state for each loan from the pool.
 * Beyond a gate the bot only wanders.
 */
#include "game/characters/bots/HiderBotControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/render/TextMesh.h"
#include "game/characters/AnimModelControllerTolvik.h"
#include "game/characters/BotMoveControllerTolvik.h"
#include "game/characters/bots/BotParams.h"
#include "game/data/HiderSkinDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"
#include "game/ui/widgets/MotionEffects.h"

namespace {
// The hider model's command for the callback after its death fade.
constexpr int kDieFadeCommand = 0;
}  // namespace

void HiderBotControllerTolvik::Awake() {
  BaseBotControllerTolvik::Awake();
  if (!moveController) moveController = GetComponent<BaseCharacterMoveControllerTolvik>();
}

BotMoveControllerTolvik* HiderBotControllerTolvik::botMover() const {
  return dynamic_cast<BotMoveControllerTolvik*>(moveController);
}

void HiderBotControllerTolvik::TurnOnOffMover(bool on) {
  if (moveController) moveController->TurnOnOffMover(on);
}

void HiderBotControllerTolvik::MoveToTarget() {
  // Headway is measured afresh for each order, so time lost on the way to an earlier target does
  // not count against this one.
  headwayFrom = transform()->position();
  blockedFor = 0;
  if (moveController && moveData) moveController->Move(moveData->Pos);
}

bool HiderBotControllerTolvik::SeekerNear() const {
  auto* gm = GameManagerTolvik::Ins;
  if (!gm) return false;
  const eng::Vector3 here = transform()->position();
  for (auto* s : gm->seekers)
    if (s && s->isPlaying && !s->isDead && eng::Vector3::Distance(s->transform()->position(), here) < SeekerNearDistance)
      return true;
  return false;
}

// True once the bot has stayed within BlockedDistance of headwayFrom for BlockedSeconds. The
// distance is taken from a fixed point, so pacing to and fro in a small circle counts as jammed
// too. Both values restart on a true result, which gives the caller one report per period.
bool HiderBotControllerTolvik::Blocked(float dt) {
  const eng::Vector3 here = transform()->position();
  if (eng::Vector3::Distance(here, headwayFrom) > BlockedDistance) {
    headwayFrom = here;
    blockedFor = 0;
    return false;
  }
  blockedFor += dt;
  if (blockedFor < BlockedSeconds) return false;
  headwayFrom = here;
  blockedFor = 0;
  return true;
}

void HiderBotControllerTolvik::StopHere() {
  if (moveController) moveController->Move(transform()->position());
}

// ---- set-up ---------------------------------------------------------------------------

void HiderBotControllerTolvik::Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom,
                                     const ModelParams& extraParm) {
  // What the previous loan wore went back to the pool with it.
  animModelController = nullptr;
  objectModelController = nullptr;
  if (moveController && moveController->navAgent) moveController->navAgent->avoidancePriority = bots::IntParam(extraParm, 2, 50);
  const HiderSkinDataTolvik* skin = StaticDataManagerTolvik::Ins ? StaticDataManagerTolvik::Ins->GetHiderSkinData(modelId) : nullptr;
  // A missing skin does not stop the set-up; the bot goes on without a model, hence the null tests
  // on animModelController elsewhere.
  if (!skin) {
    world().log().Error("HiderBot: there is no hider skin " + std::to_string(modelId) + " in the catalogue");
  } else if (PoolManagerTolvik::Ins) {
    animModelController = PoolManagerTolvik::Ins->GetPoolObject<AnimModelControllerTolvik>(skin->PoolId);
    if (animModelController)
      animModelController->Setup({skin->Materials, skin->TurnOnSkinObjects, bots::IntParam(extraParm, 1)});
    else
      world().log().Error("HiderBot: pool kind " + std::to_string(skin->PoolId) + " is not an animated model");
  }
  form = HiderFormTolvik::Human;
  curObjectId = -1;
  BaseBotControllerTolvik::Setup(modelId, spawnPos, startRoom, extraParm);
  moveData.reset();
  countDownToMove = 0;
  isTargetReach = false;
  HideBoosterArrow();
  if (playerName) playerName->gameObject()->SetActive(false);
  ShowTeamLabel(Team::Hider);
  TurnOnOffMover(true);
  isGoThroughtGate = canGoCollectItem = isGoToItem = canGoThroughtGate = huntStarted = false;
}

void HiderBotControllerTolvik::OnHuntStart() {
  huntStarted = true;
  if (isDead || isGoToItem || canGoThroughtGate) return;
  if (!isTargetReach) {
    // Still on its way (a late spawn, or jammed in a doorway): it stops and disguises where
    // it stands, and draws a spot again once this first stay is over.
    StopHere();
    // An empty moveData also keeps CheckTransform from undoing the disguise during this stay.
    moveData.reset();
    TurnOnOffMover(false);
    if (form == HiderFormTolvik::Human) Transform();
  }
  // A bot already at its spot gets this first stay too, in place of the one it drew on arrival.
  countDownToMove = world().random().Range(FirstStayMin, FirstStayMax);
}

void HiderBotControllerTolvik::SetupRole(Team playerTeam) {
  if (playerName) playerName->gameObject()->SetActive(playerTeam == Team::Hider);
  ShowTeamLabel(Team::Hider);
}

// ---- per frame --------------------------------------------------------------------------

void HiderBotControllerTolvik::Update() {
  if (isDead || !isPlaying) return;
  if (isGoThroughtGate) {
    RandomMove();
    return;
  }
  CheckRoom();
  UpdateMoveTarget();
  // Last, so that the form follows the target chosen in this same frame.
  CheckTransform();
}

std::optional<BotHiderMoveData> HiderBotControllerTolvik::GateTarget() const {
  auto* gm = GameManagerTolvik::Ins;
  GateControllerTolvik* gate = gm ? gm->GetGateController(transform()->position()) : nullptr;
  if (!gate) return std::nullopt;
  return BotHiderMoveData{-1, -1, gate->transform()->position()};
}

std::optional<BotHiderMoveData> HiderBotControllerTolvik::ItemTarget() const {
  auto* gm = GameManagerTolvik::Ins;
  CollectItemControllerTolvik* item = gm ? gm->GetItemClosestToCollect(transform()->position()) : nullptr;
  if (!item) return std::nullopt;
  return BotHiderMoveData{-1, -1, item->transform()->position()};
}

void HiderBotControllerTolvik::ReleaseReachedSpot() {
  // A spot is reported taken only on arrival, so only a reached one is given back.
  if (!isTargetReach || isGoToItem || !moveData || moveData->PosId < 0) return;
  if (auto* gm = GameManagerTolvik::Ins) gm->SetPosAvalable(*moveData);
}

void HiderBotControllerTolvik::TakeNewSpot() {
  auto* gm = GameManagerTolvik::Ins;
  moveData = gm ? gm->GetRandomHiderPos() : std::nullopt;
  isTargetReach = false;
  if (moveData) MoveToTarget();
  else RandomMove();  // every spot is taken: wander until one frees
}

void HiderBotControllerTolvik::TakeOtherSpot() {
  auto* gm = GameManagerTolvik::Ins;
  if (!gm || !moveData || moveData->PosId < 0) return TakeNewSpot();
  // Held for the draw so that it cannot be drawn again, then free as before.
  const BotHiderMoveData jammed = *moveData;
  gm->OnHiderReachPos(jammed);
  TakeNewSpot();
  gm->SetPosAvalable(jammed);
}

// Takes the first case that applies: the gate, a stay still running, the walk in progress, and
// last the next target after a stay. A frame handles one of these cases and leaves the rest to
// later frames.
void HiderBotControllerTolvik::UpdateMoveTarget() {
  if (isDead) return;
  auto* gm = GameManagerTolvik::Ins;
  if (!gm) return;
  const float dt = world().time().deltaTime;

  if (canGoThroughtGate) {
    if (isTargetReach) {
      // Must come before the flags and moveData change, since it reads them to tell whether there
      // is a spot to free.
      ReleaseReachedSpot();
      isTargetReach = false;
      isGoToItem = false;
      countDownToMove = 0;
      moveData = GateTarget();
      TurnOnOffMover(true);
      MoveToTarget();
    } else if (moveData && moveData->PosId == -1 && !isGoToItem) {
      // Already on the way to the gate; jammed, it heads for an open gate drawn at random.
      if (Blocked(dt) && !gm->openGate.empty()) {
        GateControllerTolvik* gate = gm->openGate[static_cast<size_t>(world().random().Range(0, static_cast<int>(gm->openGate.size())))];
        moveData = BotHiderMoveData{-1, -1, gate->transform()->position()};
        MoveToTarget();
      }
    } else {
      // A collector on its way to an item turns to the gate as well.
      isGoToItem = false;
      // While no gate is found moveData stays empty, so this branch runs again in the next frame.
      moveData = GateTarget();
      MoveToTarget();
    }
    if (!moveData) RandomMove();  // no gate stands yet
    return;
  }

  if (countDownToMove > 0) {
    // Before the hunt the stay does not run down. The frame that takes it to 0 or below still
    // returns; the next step follows a frame later.
    if (huntStarted) countDownToMove -= dt;
    return;
  }

  if (!isTargetReach) {
    if (!isGoToItem) {
      if (!moveData) {
        TurnOnOffMover(true);
        TakeNewSpot();
        return;
      }
      // Nothing reserves a spot on the way, so it is checked every frame: the first bot to arrive
      // reports it taken, and the others draw again.
      if (gm->CheckPosStillAvalable(*moveData)) {
        if (eng::Vector3::Distance(transform()->position(), moveData->Pos) > SpotReachDistance) {
          if (Blocked(dt)) TakeOtherSpot();  // jammed on the way: another spot
          return;
        }
        StopHere();
        countDownToMove = world().random().Range(SpotStayMin, SpotStayMax);
        gm->OnHiderReachPos(*moveData);
        isTargetReach = true;
        TurnOnOffMover(false);
        return;
      }
      TakeNewSpot();  // another bot took the spot first
      return;
    }
    // Jammed on the way, the collector gives the item up as if it had got there.
    if (moveData && (eng::Vector3::Distance(transform()->position(), moveData->Pos) <= ItemReachDistance || Blocked(dt))) {
      StopHere();
      countDownToMove = world().random().Range(ItemStayMin, ItemStayMax);
      // isGoToItem stays true through the stay, so that its end is known as that of an item.
      isTargetReach = true;
      TurnOnOffMover(false);
    }
    return;
  }

  // The stay is over: on to the next target, once no seeker is near.
  if (huntStarted && SeekerNear()) {
    // The bot keeps its place and looks again after this wait instead of every frame.
    countDownToMove = SeekerNearRecheck;
    return;
  }
  // Read before the flag changes: after an item comes a spot, so two item trips never follow each
  // other directly.
  const bool wasItem = isGoToItem;
  ReleaseReachedSpot();
  isTargetReach = false;
  std::optional<BotHiderMoveData> item = !wasItem && canGoCollectItem ? ItemTarget() : std::nullopt;
  if (item) {
    isGoToItem = true;
    moveData = item;
  } else {
    isGoToItem = false;
    moveData = gm->GetRandomHiderPos();
  }
  TurnOnOffMover(true);
  // If no spot was free, the next frame lands in TakeNewSpot and tries again.
  if (moveData) MoveToTarget();
}

void HiderBotControllerTolvik::CheckTransform() {
  if (!curInRoom || !moveData) return;
  // The disguise goes with the room of the target spot. Bound for a spot in room 3, the bot
  // crosses room 2 as a human and turns into an object on entering 3; when the next target is in
  // room 5, it turns back before leaving.
  const bool goingForSpot = !isGoToItem && !canGoThroughtGate;
  if (goingForSpot && curInRoom->roomId == moveData->RoomId) {
    if (form == HiderFormTolvik::Human) Transform();
  } else if (form == HiderFormTolvik::Object) {
    Transform();
  }
}

// ---- disguise, flight, death ------------------------------------------------------------

void HiderBotControllerTolvik::Transform() {
  // This toggles, so callers that want one form test it first. It does nothing for the dead, so
  // OnDie calls it before the base's part.
  if (isDead) return;
  form = ToggleDisguise(form, transform());
  if (curInRoom) curInRoom->UpdateMatchList(this);
}

void HiderBotControllerTolvik::OnTargetAttack() {
  if (isDead || form != HiderFormTolvik::Object) return;
  // With runChance 0.3, a draw of 0.2 makes the bot flee and a draw of 0.5 leaves it disguised.
  if (world().random().value() > runChance) return;
  Transform();
  countDownToMove = 0;
  if (isTargetReach) {
    ReleaseReachedSpot();
    isTargetReach = false;
  }
  auto* gm = GameManagerTolvik::Ins;
  moveData = gm ? gm->GetRandomHiderPos() : std::nullopt;
  TurnOnOffMover(true);
  MoveToTarget();
}

void HiderBotControllerTolvik::OnHit(bool isPlayerHit) {
  if (!isDead && !isGoThroughtGate) OnDie(isPlayerHit);
}

bool HiderBotControllerTolvik::CanBeTarget() { return !isDead && !isGoThroughtGate; }

void HiderBotControllerTolvik::OnDie(bool isPlayerKill) {
  if (form == HiderFormTolvik::Object) Transform();
  // A body does not keep its spot.
  ReleaseReachedSpot();
  isTargetReach = false;
  BaseBotControllerTolvik::OnDie(isPlayerKill);
  bots::PlayEffect(effect, DeathEffect);
  TurnOnOffMover(false);
  // After the mover is off, so that the body bars no one's path.
  if (auto* mover = botMover(); mover && mover->navMeshObstacle) mover->navMeshObstacle->set_enabled(false);
  // TurnOffObject is passed on, not called, so the body stays until the model has faded.
  if (animModelController)
    animModelController->ExtraSetting({kDieFadeCommand, std::function<void()>([this] { TurnOffObject(); })});
  if (auto* gm = GameManagerTolvik::Ins) gm->HiderFound(false, isPlayerKill);
  HideBoosterArrow();
}

void HiderBotControllerTolvik::EndGame(bool isWin) {
  BaseBotControllerTolvik::EndGame(isWin);
  if (isDead) return;
  if (form == HiderFormTolvik::Object) {
    Transform();
  } else {
    moveData.reset();
    TurnOnOffMover(false);
  }
  curState = isWin ? AnimGenericState::Win : AnimGenericState::Idle;
  if (animModelController) animModelController->SetAnimation(curState);
}

// ---- the match's objects ----------------------------------------------------------------

void HiderBotControllerTolvik::BoosterShow() {
  if (isDead || !boosterArrow) return;
  if (boosterArrow->gameObject()->activeSelf()) boosterArrow->ResetTurnOffTime();
  else boosterArrow->gameObject()->SetActive(true);
}

void HiderBotControllerTolvik::HideBoosterArrow() {
  if (boosterArrow) boosterArrow->gameObject()->SetActive(false);
}

bool HiderBotControllerTolvik::CollectItem() { return !isDead && !isGoThroughtGate; }

// Unlike CollectItem, which only answers whether the bot may collect, this reports the item to the
// manager.
bool HiderBotControllerTolvik::CollectBoosterItem() {
  if (isDead || isGoThroughtGate) return false;
  if (auto* gm = GameManagerTolvik::Ins) gm->OnHiderGetItem();
  return true;
}

void HiderBotControllerTolvik::GoThroughGate() {
  if (isDead || isGoThroughtGate) return;
  // Lets the passage be reported at most once a loan; from here on the bot cannot be hit or
  // targeted.
  isGoThroughtGate = true;
  // Beyond the gates it is in no room: no seeker searching its last room walks after it.
  if (curInRoom) curInRoom->RemoveObject(this);
  curInRoom = nullptr;
  inRoomCollider.clear();
  auto* gm = GameManagerTolvik::Ins;
  if (!gm) return;
  if (moveController) moveController->Teleport(gm->GetGateTeleportPos());
  gm->HiderGoThroughGate(false);
}

// ---- authored fields --------------------------------------------------------------------

void HiderBotControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseBotControllerTolvik::Deserialize(f, ctx);
  runChance = f.GetFloat("runChance", runChance);
  // Written as a negated test so that NaN fails too, as comparisons with it are false.
  if (!(runChance >= 0 && runChance <= 1)) f["runChance"].Fail("a chance from 0 to 1");
  if (f.Has("boosterArrow")) boosterArrow = ctx.ResolveComponent<WorldMoveEffectControllerTolvik>(f["boosterArrow"]);
}
