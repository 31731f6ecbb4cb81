#include "game/match/CollectItemControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/GameManagerTolvik.h"

namespace {
bool ShowMarker(bool turnOn) {
  auto* gm = GameManagerTolvik::Ins;
  auto* profile = DynamicDataManagerTolvik::Ins;
  return turnOn && gm && gm->CurPlayerTeam() == Team::Hider && profile &&
         TutorialSteps::ShowsItemMarkers(profile->TutorialStep());
}

IBaseHiderControllerTolvik* HiderOf(eng::GameObject* go) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (auto* h = dynamic_cast<IBaseHiderControllerTolvik*>(c.get())) return h;
  return nullptr;
}
}  // namespace

void CollectItemControllerTolvik::Setup(eng::Vector3 pos, std::shared_ptr<eng::Mesh> itemMesh,
                                        std::shared_ptr<eng::Material> itemMat, bool turnOnTutorial) {
  transform()->SetPosition(pos);
  if (meshRenderer) {
    if (itemMesh) meshRenderer->mesh = itemMesh;
    if (itemMat) meshRenderer->set_sharedMaterial(itemMat);
  }
  if (tutorial) tutorial->SetActive(ShowMarker(turnOnTutorial));
}

bool CollectItemControllerTolvik::TryCollect(eng::GameObject* toucher) {
  auto* hider = HiderOf(toucher);
  if (!hider || !hider->CollectItem()) return false;
  if (auto* gm = GameManagerTolvik::Ins) gm->OnItemCollect(this);
  TurnOffObject();
  return true;
}

void CollectItemControllerTolvik::OnTriggerEnter(eng::Collider* other) {
  if (other) TryCollect(other->gameObject());
}

void CollectItemControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("meshRenderer")) meshRenderer = ctx.ResolveComponent<eng::MeshRenderer>(f["meshRenderer"]);
  if (f.Has("tutorial")) tutorial = ctx.ResolveObject(f["tutorial"]);
}
