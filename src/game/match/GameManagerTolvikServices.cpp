// What characters and the HUD ask the match controller during play: boosters, power-up
// pickups, the time-warning sound, and the sight, target and hiding-spot queries it
// forwards to the map.
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Graphics.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/characters/BaseCharacterControllerTolvik.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/characters/IBaseSeekerControllerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GameManagerTolvikDetail.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/ItemControllerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

using namespace gm_detail;

// ---- services during play -----------------------------------------------------------------

void GameManagerTolvik::UseShowHiderBooster() {
  // A repeat scheduled below can come due late, so the state is tested on every call.
  if (CurState != GameState::Playing) return;
  BaseCharacterControllerTolvik* best = nullptr;
  float bestDist = std::numeric_limits<float>::max();
  // Without a player, distances are measured from the world origin.
  eng::Vector3 from = player ? player->transform()->position() : eng::Vector3{};
  for (auto* h : hiders) {
    auto* hi = As<IBaseHiderControllerTolvik>(h);
    if (!hi || !hi->CanBoosterShow()) continue;
    float d = (h->transform()->position() - from).magnitude();
    // The strict comparison keeps the first listed of equally near hiders.
    if (d < bestDist) {
      bestDist = d;
      best = h;
    }
  }
  if (!best) return;
  As<IBaseHiderControllerTolvik>(best)->BoosterShow();
  // During the seeker tutorial the booster calls itself again every 10 seconds. The chain ends
  // when the state is no longer Playing, no hider can be shown, the tutorial step changes or
  // CancelInvoke drops the pending call.
  if (TutorialStep() == TutorialSteps::SeekerMatch) Invoke("UseShowHiderBooster", 10, [this] { UseShowHiderBooster(); });
}

void GameManagerTolvik::SpawnItem() {
  world().log().Info("SpawnItem");
  auto* pool = PoolManagerTolvik::Ins;
  // With no pool, no map or no spawn points this round is skipped, but the next one is still
  // scheduled at the end.
  if (pool && curMap && !curMap->ItemSpawnPos.empty()) {
    if (auto* pickup = pool->GetPoolObject<ItemControllerTolvik>(PoolManagerTolvik::PowerUpPoolId)) {
      const auto& pts = curMap->ItemSpawnPos;
      eng::Vector3 at = pts[static_cast<size_t>(world().random().Range(0, static_cast<int>(pts.size())))]->position();
      // The pickup starts 4 units above the chosen point, and is placed before Setup runs.
      pickup->transform()->SetPosition(at + eng::Vector3{0, 4, 0});
      pickup->Setup();
    } else {
      world().log().Error("SpawnItem: the pool has no power-up pickup (kind 15)");
    }
  }
  // Each call schedules the next, outside the tests above, so one failed spawn does not end the
  // series. CancelInvoke at the end of a match breaks the chain, and AddTime and Revival start it
  // anew.
  Invoke("SpawnItem", PowerUpInterval, [this] { SpawnItem(); });
}

void GameManagerTolvik::PlayWarringTimeSFX() {
  // The source is kept so that pausing, losing, reviving and ending the match can act on this very
  // sound.
  if (auto* sound = API::Sound::SoundManager::Ins) warningSFX = sound->PlaySFX(API::Sound::SfxId::TimeWarning, false, nullptr, false);
}

void GameManagerTolvik::OnPauseGame(bool isPause) {
  auto* sound = API::Sound::SoundManager::Ins;
  // Nothing to do unless a warning has been started. warningPaused is left alone here, since it
  // records only the pause made by a loss.
  if (!warningSFX || !sound) return;
  if (isPause) sound->PauseAudioSource(warningSFX);
  else sound->UnPauseAudioSource(warningSFX);
}

eng::Vector3 GameManagerTolvik::GetGateTeleportPos() const {
  // The origin stands for "no gate position", so a caller cannot tell it from a real position at
  // the origin.
  return curMap && curMap->GateTeleportPos ? curMap->GateTeleportPos->position() : eng::Vector3{};
}

BaseCharacterControllerTolvik* GameManagerTolvik::GetCanSeeHider(eng::Vector3 pos, float seeRange) const {
  const eng::Vector3 up{0, 1, 0};
  constexpr float kSightRay = 100;
  auto* physics = world().GetService<eng::Physics>();
  const eng::Vector3 eye = pos + up;
  BaseCharacterControllerTolvik* seen = nullptr;
  for (auto* h : hiders) {
    // The range first: it is the cheap test and rules out most hiders (the checks are
    // all questions, so their order does not change the answer).
    if (!h) continue;
    const eng::Vector3 feet = h->transform()->position();
    if ((feet - pos).magnitude() > seeRange) continue;
    auto* hider = As<IBaseHiderControllerTolvik>(h);
    if (!hider) continue;
    // A hider disguised as an object is passed over only while it stands still; moving gives it
    // away.
    if (!h->IsMoving() && hider->Form() == HiderFormTolvik::Object) continue;
    if (!h->CanBeTarget()) continue;
    const eng::Vector3 head = feet + up;
    const eng::Vector3 toHead = head - eye;
    // When eye and head coincide there is no direction to cast along, so the hider counts as in
    // plain view; the same holds without a physics service.
    if (physics && toHead.sqrMagnitude() > 0) {
      // Trigger volumes (the rooms' own) never block sight, only solid walls.
      eng::RaycastHit hit;
      // The ray is 100 units long however near the hider is, so it can also hit a wall behind
      // them. Comparing distances sorts this out: for a hider 5 units away, a wall at 3 blocks the
      // view and a wall at 8 does not.
      if (physics->Raycast(eye, toHead.normalized(), &hit, kSightRay, checkLayer, eng::QueryTriggerInteraction::Ignore) &&
          (hit.point - eye).magnitude() < toHead.magnitude())
        continue;
    }
    seen = h;
  }
  return seen;
}

CollectItemControllerTolvik* GameManagerTolvik::GetItemClosestToCollect(eng::Vector3 pos) const {
  CollectItemControllerTolvik* best = nullptr;
  float bestDist = std::numeric_limits<float>::max();
  for (auto* item : collectItem) {
    float d = (item->transform()->position() - pos).magnitude();
    // Starting from the largest float lets the first item win its comparison; an empty list leaves
    // best null.
    if (d < bestDist) bestDist = d, best = item;
  }
  return best;
}

GateControllerTolvik* GameManagerTolvik::GetGateController(eng::Vector3 pos) const {
  GateControllerTolvik* best = nullptr;
  float bestDist = std::numeric_limits<float>::max();
  for (auto* gate : openGate) {
    float d = (gate->transform()->position() - pos).magnitude();
    if (d < bestDist) bestDist = d, best = gate;
  }
  return best;
}

std::optional<BotHiderMoveData> GameManagerTolvik::GetRandomHiderPos() {
  return curMap ? curMap->GetRandomHiderBotPos() : std::nullopt;
}
// Without a map no spot counts as available, so the answer is false.
bool GameManagerTolvik::CheckPosStillAvalable(const BotHiderMoveData& d) const { return curMap && curMap->CheckPosStillAvalable(d); }
void GameManagerTolvik::SetPosAvalable(const BotHiderMoveData& d) {
  if (curMap) curMap->SetPosAvalable(d);
}
void GameManagerTolvik::OnHiderReachPos(const BotHiderMoveData& d) {
  if (curMap) curMap->OnHiderBotReachPos(d);
}

std::optional<BotSeekerMoveData> GameManagerTolvik::GetRandomRoomObjectAttack(int preRoomId) {
  if (!curMap) return std::nullopt;
  int r = curMap->PlayerRoomId();
  RoomControllerTolvik* room = curMap->GetRandomTargetRoom(curPlayerTeam, preRoomId);
  // The room is tested before its id and objects are read, because the map may have no room to
  // offer.
  if (!room) return std::nullopt;
  BotSeekerMoveData d;
  d.RoomId = room->roomId;
  d.RoomTargetObject = room->GetObjectPos();
  // Tells the bot whether its target room is also the one the player is in at this moment.
  d.HavePlayer = r == room->roomId;
  return d;
}

BotSeekerMoveData GameManagerTolvik::UpdateMoveData(BotSeekerMoveData data) {
  RoomControllerTolvik* room = curMap ? curMap->GetRoom(data.RoomId) : nullptr;
  if (!room) return data;
  // Only the objects and the player flag are refreshed; the room id stays, so a bot keeps its
  // target while its knowledge of the room is renewed.
  data.RoomTargetObject = room->GetObjectPos();
  data.HavePlayer = room->roomId == curMap->PlayerRoomId();
  return data;
}

// ---- the seekers' power-up and the camera zoom --------------------------------------------

namespace {
constexpr float kHiderItemTime = 10;
constexpr float kZoomTime = 0.5f;
// The fog of a hider's power-up, from the camera: the follow camera sits about 7.5 units
// back, so the player's surroundings stay clear while the rooms beyond fade out.
constexpr float kItemFogStart = 6, kItemFogEnd = 18;

void SetFog(eng::World& world, bool on) {
  auto* gfx = world.GetService<eng::Graphics>();
  if (!gfx) return;
  // Switching off changes the mode alone. The distances are written again at each switching on, so
  // stale ones do no harm.
  gfx->settings().fogMode = on ? eng::FogMode::Linear : eng::FogMode::Off;
  if (on) {
    gfx->settings().fogStartDistance = kItemFogStart;
    gfx->settings().fogEndDistance = kItemFogEnd;
  }
}

void TurnOnOffItem(const std::vector<BaseCharacterControllerTolvik*>& seekers, bool on) {
  // A copy again, in case a seeker's reaction changes the list.
  auto s = seekers;
  for (auto* c : s)
    if (auto* seeker = As<IBaseSeekerControllerTolvik>(c)) seeker->TurnOnOffItem(on);
}
}  // namespace

void GameManagerTolvik::OnHiderGetItem() {
  // A second pickup restarts the time instead of adding to it: taken at 0 and 6 seconds, the
  // effect ends at 16. Without this stop the first timer would end it at 10.
  StopCoroutine(useItemCountDown);
  hiderItemOn = true;
  TurnOnOffItem(seekers, true);
  SetFog(world(), true);
  useItemCountDown = StartCoroutine(HiderItemFog());
}

eng::Routine GameManagerTolvik::HiderItemFog() {
  co_await eng::WaitForSeconds(kHiderItemTime);
  // The timer calls EndHiderItem, not StopHiderItem, which would stop the very coroutine that is
  // running.
  EndHiderItem();
}

void GameManagerTolvik::StopHiderItem() {
  // The timer goes first, so it cannot fire later and cut short a power-up taken after this one.
  StopCoroutine(useItemCountDown);
  EndHiderItem();
}

void GameManagerTolvik::EndHiderItem() {
  // EndAll comes through here at every match end, so the flag keeps the seekers and the fog
  // untouched when no power-up is in force.
  if (!hiderItemOn) return;
  hiderItemOn = false;
  TurnOnOffItem(seekers, false);
  SetFog(world(), false);
}

void GameManagerTolvik::ChangeCamView() {
  // Presses during a zoom are ignored, so two tweens never pull at the field of view together.
  if (isCameraSizeMoving || !virtualCam || cameraSize.empty()) return;
  auto* profile = Profile();
  if (!profile) return;
  profile->SetCurCameraSizeId(profile->CurCameraSizeId() + 1);
  // The id is read back from the profile, so the step used is the one it holds. It is then checked
  // against the list: with the default sizes, id 1 gives 50, while an id of 3 would leave the view
  // as it is.
  const int id = profile->CurCameraSizeId();
  if (id < 0 || id >= static_cast<int>(cameraSize.size())) return;
  isCameraSizeMoving = true;
  eng::VirtualCamera* cam = virtualCam;
  // The zoom starts from the present field of view. The link ties the tween to this component's
  // lifetime, since its completion writes to a member, and that completion is what allows the next
  // press.
  eng::Tweens(world())
      .Value(cam->fieldOfView, static_cast<float>(cameraSize[static_cast<size_t>(id)]), kZoomTime,
             [cam](float v) { cam->fieldOfView = v; })
      .SetEase(eng::Ease::Linear)
      .SetLink(LifetimeToken())
      .OnComplete([this] { isCameraSizeMoving = false; });
}
