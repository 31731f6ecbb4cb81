/*
 * Drops a pooled gate into place and sends a hider that touches it through. Setup starts the fall
 * and sets the tutorial marker; the trigger callback passes the touching object to TryPass, which
 * ignores whatever is not a hider. A new drop and the return to the pool both kill the running
 * fall first, so it cannot move a gate that is used again.
 */
#include "game/match/GateControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/match/PickupHelpers.h"

void GateControllerTolvik::Setup(eng::Vector3 pos, bool turnOnTutorial) {
  DropDown(pos);
  if (tutorial) tutorial->SetActive(pickup::ShowsItemMarker(turnOnTutorial));
}

void GateControllerTolvik::DropDown(eng::Vector3 pos) {
  dropDown.Kill();
  transform()->SetPosition(pos + eng::Vector3{0, kDropHeight, 0});
  // For pos.y = 1 the gate starts at height 5 and falls to 1; the effects wait for the fall to
  // complete.
  dropDown = eng::Tweens(world())
                 .MoveY(transform(), pos.y, kDropTime)
                 .SetEase(eng::Ease::InQuint)
                 .SetLink(LifetimeToken())
                 .OnComplete([this] { pickup::PlayAll(effect); });
}

bool GateControllerTolvik::TryPass(eng::GameObject* toucher) {
  auto* hider = pickup::HiderOf(toucher);
  if (!hider) return false;
  hider->GoThroughGate();
  return true;
}

void GateControllerTolvik::OnTriggerEnter(eng::Collider* other) {
  if (other) TryPass(other->gameObject());
}

void GateControllerTolvik::TurnOffObject() {
  dropDown.Kill();
  PoolableObjectControllerTolvik::TurnOffObject();
}

void GateControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("tutorial")) tutorial = ctx.ResolveObject(f["tutorial"]);
  effect = pickup::ReadEffects(f, ctx);
}
