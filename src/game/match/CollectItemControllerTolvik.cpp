/*
 * Dresses a pooled item for a match and hands it to the first hider that may have it. A trigger
 * contact goes to TryCollect, which asks the hider, reports to the match and only then gives the
 * item back to the pool.
 */
#include "game/match/CollectItemControllerTolvik.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/PickupHelpers.h"

void CollectItemControllerTolvik::Setup(eng::Vector3 pos, std::shared_ptr<eng::Mesh> itemMesh,
                                        std::shared_ptr<eng::Material> itemMat, bool turnOnTutorial) {
  transform()->SetPosition(pos);
  pickup::Play(effect, {0, 1});
  if (meshRenderer) {
    // A null mesh or material leaves whatever the renderer already had.
    if (itemMesh) meshRenderer->mesh = itemMesh;
    if (itemMat) meshRenderer->set_sharedMaterial(itemMat);
  }
  if (tutorial) tutorial->SetActive(pickup::ShowsItemMarker(turnOnTutorial));
}

bool CollectItemControllerTolvik::TryCollect(eng::GameObject* toucher) {
  // An item that is switched off refuses every touch, so one pickup cannot be counted twice.
  if (!gameObject()->activeSelf()) return false;
  auto* hider = pickup::HiderOf(toucher);
  // CollectItem is the hider's own decision; on a refusal the item stays in place for the next
  // toucher.
  if (!hider || !hider->CollectItem()) return false;
  // Reported while the item is still out; this call may also open the gates.
  if (auto* gm = GameManagerTolvik::Ins) gm->OnItemCollect(this);
  const eng::Vector3 at = transform()->position();
  pickup::PlayBurst(at);
  TurnOffObject();
  // Positioned where the item stood (it is parked at the pool by now, so the place is
  // given, not the item).
  if (auto* sound = API::Sound::SoundManager::Ins)
    if (auto* src = sound->PlaySFX(API::Sound::SfxId::PickupTaken, true, nullptr, false)) src->transform()->SetPosition(at);
  return true;
}

void CollectItemControllerTolvik::OnTriggerEnter(eng::Collider* other) {
  if (other) TryCollect(other->gameObject());
}

void CollectItemControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("meshRenderer")) meshRenderer = ctx.ResolveComponent<eng::MeshRenderer>(f["meshRenderer"]);
  if (f.Has("tutorial")) tutorial = ctx.ResolveObject(f["tutorial"]);
  effect = pickup::ReadEffects(f, ctx);
}
