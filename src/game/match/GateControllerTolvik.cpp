#include "game/match/GateControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/GameManagerTolvik.h"

void GateControllerTolvik::Setup(eng::Vector3 pos, bool turnOnTutorial) {
  transform()->SetPosition(pos);
  auto* gm = GameManagerTolvik::Ins;
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (tutorial)
    tutorial->SetActive(turnOnTutorial && gm && gm->CurPlayerTeam() == Team::Hider && profile &&
                        TutorialSteps::ShowsItemMarkers(profile->TutorialStep()));
}

bool GateControllerTolvik::TryPass(eng::GameObject* toucher) {
  if (!toucher) return false;
  for (auto& c : toucher->components())
    if (auto* h = dynamic_cast<IBaseHiderControllerTolvik*>(c.get())) {
      h->GoThroughGate();
      return true;
    }
  return false;
}

void GateControllerTolvik::OnTriggerEnter(eng::Collider* other) {
  if (other) TryPass(other->gameObject());
}

void GateControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("tutorial")) tutorial = ctx.ResolveObject(f["tutorial"]);
}
