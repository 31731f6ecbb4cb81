/*
 * Runs one pickup from its drop to its return to the pool. Setup resets what the last use changed
 * and starts the fall; the trigger callback leads to TryTake, which asks the hider, then hides the
 * pickup and schedules TurnOffObject. The renderer and the collider are switched off on a take, so
 * a reused pickup needs Setup before it can be seen and touched again. The fall is killed on a new
 * drop, on a take and on turning off.
 */
#include "game/match/ItemControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/characters/BaseCharacterControllerTolvik.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/MatchHost.h"
#include "game/match/PickupHelpers.h"

namespace {
// The one delayed call name of the pickup: its automatic vanishing and, once taken, its
// short wait before going back. Cancelled together when it is turned off.
constexpr const char* kTurnOff = "TurnOffObject";
const eng::Vector3 kTipped{-90, 0, 0};

bool IsPlayer(eng::GameObject* go) {
  auto* host = MatchHost::Ins;
  auto* player = host ? host->Player() : nullptr;
  return player && go == player->gameObject();
}
}  // namespace

void ItemControllerTolvik::Setup() {
  taken_ = false;
  if (itemRenderer) itemRenderer->set_enabled(true);
  if (itemCollider) itemCollider->set_enabled(true);
  DropDown();
  pickup::Play(effect, {0});
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlaySFX(API::Sound::SfxId::PickupDrop, false, nullptr, false);
  if (tutorial) tutorial->SetActive(pickup::ShowsHeartMarker());
}

void ItemControllerTolvik::DropDown() {
  dropDown.Kill();
  // Read once, before the first tip turns the cube; a reused pickup may still be tipped, and
  // reading it then would store the wrong rest pose.
  if (cube && !cubeRestKnown_) cubeRest_ = cube->localRotation(), cubeRestKnown_ = true;
  if (cube) cube->SetLocalRotation(cubeRest_);
  auto& tweens = eng::Tweens(world());
  dropDown = tweens.CreateSequence();
  dropDown.Append(tweens.LocalMoveY(transform(), 0, kFallTime).SetEase(eng::Ease::InQuint));
  // The tip runs from 0.4 s to 0.55 s, so it overlaps the last 0.1 s of the fall and ends 0.05 s
  // after it.
  if (cube) dropDown.Insert(kTipStart, tweens.LocalRotate(cube, kTipped, kTipTime).SetEase(eng::Ease::InQuint));
  dropDown.SetLink(LifetimeToken());
}

bool ItemControllerTolvik::TryTake(eng::GameObject* toucher) {
  // A taken pickup stays active for half a second, and taken_ keeps a second hider from taking it
  // in that time.
  if (taken_ || !gameObject()->activeSelf()) return false;
  auto* hider = pickup::HiderOf(toucher);
  // A hider that takes it has already brought the fog (it tells the match controller).
  if (!hider || !hider->CollectBoosterItem()) return false;
  // Set only after the hider has accepted; a refusal returns above and leaves the pickup as it
  // was.
  taken_ = true;
  dropDown.Kill();
  const eng::Vector3 at = transform()->position();
  pickup::PlayBurst(at);
  // Has to come before the Invoke below, or it would also cancel the return to the pool.
  CancelInvoke();
  if (itemRenderer) itemRenderer->set_enabled(false);
  if (itemCollider) itemCollider->set_enabled(false);
  Invoke(kTurnOff, kTakenTime, [this] { TurnOffObject(); });
  if (auto* sound = API::Sound::SoundManager::Ins)
    sound->PlaySFX(API::Sound::SfxId::PickupTaken, true, transform(), false);
  auto* profile = DynamicDataManagerTolvik::Ins;
  // Only the player's own take moves the tutorial on, and only from the heart step; a bot's take
  // leaves it alone.
  if (IsPlayer(toucher) && profile && profile->TutorialStep() == TutorialSteps::HeartHint) {
    world().log().Info(TutorialSteps::AddStepLog);
    profile->SetTutorialStep(profile->TutorialStep() + 1);
    if (tutorial) tutorial->SetActive(false);
  }
  return true;
}

void ItemControllerTolvik::OnTriggerEnter(eng::Collider* other) {
  if (other) TryTake(other->gameObject());
}

void ItemControllerTolvik::TurnOffObject() {
  dropDown.Kill();
  AutoRecycleObjectControllerTolvik::TurnOffObject();
}

void ItemControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  AutoRecycleObjectControllerTolvik::Deserialize(f, ctx);
  effect = pickup::ReadEffects(f, ctx);
  if (f.Has("itemRenderer")) itemRenderer = ctx.ResolveComponent<eng::MeshRenderer>(f["itemRenderer"]);
  // The trigger is the pickup's own collider unless another is named.
  itemCollider = f.Has("itemCollider") ? ctx.ResolveComponent<eng::Collider>(f["itemCollider"])
                                       : gameObject()->GetComponent<eng::Collider>();
  if (f.Has("cube")) cube = ctx.ResolveObject(f["cube"])->transform();
  if (f.Has("tutorial")) tutorial = ctx.ResolveObject(f["tutorial"]);
}
