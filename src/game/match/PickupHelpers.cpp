/*
 * Shared helpers of the gate and the pickup: finding the hider on a touched object, deciding
 * whether a tutorial marker shows, and reading and playing particle effects. The marker checks
 * read the running match and the profile afresh on each call, and cope with either being absent.
 */
#include "game/match/PickupHelpers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/MatchHost.h"
#include "game/match/PoolManagerTolvik.h"

namespace pickup {

namespace {
bool PlayerIsHider() { return MatchHost::Ins && MatchHost::Ins->CurPlayerTeam() == Team::Hider; }
// Without a profile the tutorial counts as finished, so the heart marker stays hidden.
int Step() { return DynamicDataManagerTolvik::Ins ? DynamicDataManagerTolvik::Ins->TutorialStep() : TutorialSteps::Done; }

}  // namespace

// Looks only at the object's own components, not at its parents or children, so the collider must
// sit on the same object as the hider's controller.
IBaseHiderControllerTolvik* HiderOf(eng::GameObject* go) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (auto* h = dynamic_cast<IBaseHiderControllerTolvik*>(c.get())) return h;
  return nullptr;
}

bool ShowsItemMarker(bool turnOnTutorial) {
  return turnOnTutorial && PlayerIsHider() && TutorialSteps::ShowsItemMarkers(Step());
}

bool ShowsHeartMarker() { return PlayerIsHider() && Step() == TutorialSteps::HeartHint; }

void PlayBurst(eng::Vector3 at) {
  auto* pool = PoolManagerTolvik::Ins;
  auto* burst = pool ? pool->GetPoolObject(PoolManagerTolvik::PickupEffectPoolId) : nullptr;
  if (!burst) return;
  // Moved before playing, so that the particles do not start at the place of the burst's last use.
  burst->transform()->SetPosition(at);
  for (auto* ps : burst->gameObject()->GetComponentsInChildren<eng::ParticleSystem>()) ps->Play();
}

void Play(const std::vector<eng::ParticleSystem*>& effects, std::initializer_list<size_t> which) {
  // Indexes past the end and empty slots are skipped, so a prefab with no effects can still ask
  // for entry 0.
  for (size_t i : which)
    if (i < effects.size() && effects[i]) effects[i]->Play();
}

void PlayAll(const std::vector<eng::ParticleSystem*>& effects) {
  for (auto* ps : effects)
    if (ps) ps->Play();
}

std::vector<eng::ParticleSystem*> ReadEffects(const eng::JsonNode& f, eng::LoadContext& ctx) {
  std::vector<eng::ParticleSystem*> out;
  if (!f.Has("effect")) return out;
  eng::JsonNode list = f["effect"];
  for (size_t i = 0; i < list.size(); ++i) {
    out.push_back(ctx.ResolveComponent<eng::ParticleSystem>(list[i]));
  }
  return out;
}

}  // namespace pickup
