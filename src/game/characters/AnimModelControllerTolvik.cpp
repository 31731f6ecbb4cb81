/*
 * Dresses and animates a character model. Setup picks the body materials, skin parts and hammer,
 * and collects the renderers of the chosen parts in skinExtraObject, which TurnOnOff later
 * switches along with the base model. Animation requests go to the bound animator by state name,
 * and its events come back through OnAnimationEvent to whoever set OnEvent. CreateShadow bakes the
 * current pose into a mesh and gives it to a pooled shadow object.
 */
#include "game/characters/AnimModelControllerTolvik.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PoseBakingMesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/ShadowObjectControllerTolvik.h"

// An animator already assigned wins; otherwise the one on this object is used, and having none is
// allowed.
void AnimModelControllerTolvik::Awake() { BindAnimator(animator ? animator : GetComponent<eng::Animator>()); }

void AnimModelControllerTolvik::BindAnimator(eng::Animator* a) {
  animator = a;
  // An animator on this object calls OnAnimationEvent itself; one on the rig below it
  // reaches the model through its callback.
  if (animator && animator->gameObject() != gameObject())
    animator->onEvent = [this](const std::string& e) { OnAnimationEvent(e); };
}

// The parameters go by position and may stop early: body materials, then a std::vector<int> of
// indices into skinObject, then an int index into hammerObject. The casts need exactly these types
// and throw std::bad_any_cast otherwise. All parts are switched off first, so nothing from an
// earlier setup stays on show.
void AnimModelControllerTolvik::Setup(const ModelParams& param) {
  skinExtraObject.clear();
  if (param.size() > 0) SetBodyMaterials(MaterialsParam(param[0]));
  for (eng::GameObject* o : skinObject)
    if (o) o->SetActive(false);
  for (eng::GameObject* o : hammerObject)
    if (o) o->SetActive(false);

  if (param.size() > 1) {
    for (int i : std::any_cast<const std::vector<int>&>(param[1])) {
      // An index outside the list or an empty slot is passed over, and the other parts still
      // appear.
      if (i < 0 || static_cast<size_t>(i) >= skinObject.size() || !skinObject[static_cast<size_t>(i)]) continue;
      eng::GameObject* part = skinObject[static_cast<size_t>(i)];
      // Its own renderer first, then those below it (each once).
      if (auto* own = part->GetComponent<eng::Renderer>()) {
        // Enabling is needed as well as activating the part, since an earlier TurnOnOff(false) may
        // have left the renderer disabled.
        own->set_enabled(true);
        skinExtraObject.push_back(own);
      }
      for (eng::Renderer* r : part->GetComponentsInChildren<eng::Renderer>(true)) {
        // The search can also return the part's own renderer, which is already in the list.
        if (r->gameObject() == part) continue;
        r->set_enabled(true);
        skinExtraObject.push_back(r);
      }
      part->SetActive(true);
    }
  }
  if (param.size() > 2) {
    int h = std::any_cast<int>(param[2]);
    // An index such as -1 leaves the model without a hammer.
    if (h >= 0 && static_cast<size_t>(h) < hammerObject.size() && hammerObject[static_cast<size_t>(h)]) {
      eng::GameObject* hammer = hammerObject[static_cast<size_t>(h)];
      hammer->SetActive(true);
      if (auto* r = hammer->GetComponentInChildren<eng::Renderer>(true)) {
        skinExtraObject.push_back(r);
        r->set_enabled(true);
      }
    }
  }
  float s = GameplayConstantTolvik::ModelScale;
  transform()->SetLocalScale({s, s, s});
}

void AnimModelControllerTolvik::ExtraSetting(const ModelParams&) {}

// Only renderers are switched here; the part objects stay active, so the choice made in Setup
// survives being hidden.
void AnimModelControllerTolvik::TurnOnOff(bool isOn) {
  BaseModelControllerTolvik::TurnOnOff(isOn);
  for (eng::Renderer* r : skinExtraObject) r->set_enabled(isOn);
}

void AnimModelControllerTolvik::SetAnimation(int) {}

void AnimModelControllerTolvik::OnAnimationEvent(const std::string& eventName) {
  if (OnEvent) OnEvent(eventName);
}

// Shows one hammer in place of the others without a full Setup; an index out of range shows none.
void AnimModelControllerTolvik::UpdateHammerDemo(int hammerSkinId) {
  for (eng::GameObject* o : hammerObject)
    if (o) o->SetActive(false);
  if (hammerSkinId >= 0 && static_cast<size_t>(hammerSkinId) < hammerObject.size() &&
      hammerObject[static_cast<size_t>(hammerSkinId)])
    hammerObject[static_cast<size_t>(hammerSkinId)]->SetActive(true);
}

// Leaves the change to the animator's state machine, while PlayNow jumps to the state directly.
void AnimModelControllerTolvik::FireTrigger(AnimGenericState s) {
  if (animator) animator->SetTrigger(AnimGenericStateName(s));
}

void AnimModelControllerTolvik::PlayNow(AnimGenericState s) {
  if (animator) {
    // A trigger left from the previous user must not fire in the new one.
    for (auto st : {AnimGenericState::Idle, AnimGenericState::Run, AnimGenericState::Win, AnimGenericState::Die})
      animator->ResetTrigger(AnimGenericStateName(st));
    // Attack is not one of the AnimGenericState values, so the loop above does not cover it.
    animator->ResetTrigger("Attack");
    animator->Play(AnimGenericStateName(s), 0);
  }
}

void AnimModelControllerTolvik::CreateShadow() {
  if (!PoolManagerTolvik::Ins) return;
  // Every part that shows now, at its current pose, in the model's position and rotation.
  std::vector<eng::BakePart> parts;
  std::vector<eng::MeshRenderer*> shown;
  for (eng::MeshRenderer* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>())
    if (r->enabled() && r->visible && r->mesh) parts.push_back(eng::BakePartOf(*r->mesh, r->transform()->localToWorldMatrix()));
  // Leaves before a shadow is taken from the pool when nothing is showing.
  if (parts.empty()) return;
  eng::Vector3 pos = transform()->position();
  eng::Quaternion rot = transform()->rotation();
  // The part matrices are in world space, and the bake makes them relative to pos and rot. Placing
  // the shadow at the same pos and rot therefore lays it exactly over the model.
  auto mesh = eng::ToMesh(eng::BakePose(parts, eng::PoseSpaceOf(pos, rot)), "CharacterShadow");
  auto* shadow = PoolManagerTolvik::Ins->GetPoolObject<ShadowObjectControllerTolvik>(PoolManagerTolvik::ShadowPoolId);
  if (!shadow) return;
  std::shared_ptr<eng::Texture> tex;
  // Without a body material the texture stays null and the shadow is set up all the same.
  if (render && render->sharedMaterial()) tex = render->sharedMaterial()->baseMap;
  shadow->Setup(mesh, tex);
  shadow->transform()->SetPositionAndRotation(pos, rot);
  // The model's scale is already baked into the vertices through the world matrices, so any other
  // scale here would apply on top of it.
  shadow->transform()->SetLocalScale(eng::Vector3::one());
}

namespace {
// Null entries keep their place in the list, because Setup and UpdateHammerDemo pick parts by
// index and dropping one would shift all those after it.
std::vector<eng::GameObject*> ResolveObjects(const eng::JsonNode& list, eng::LoadContext& ctx) {
  std::vector<eng::GameObject*> out;
  for (size_t i = 0; i < list.size(); ++i) out.push_back(list[i].IsNull() ? nullptr : ctx.ResolveObject(list[i]));
  return out;
}
}  // namespace

void AnimModelControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseModelControllerTolvik::Deserialize(f, ctx);
  // Without this field animator keeps its value, and Awake can still look for one on the object.
  if (f.Has("animator")) animator = ctx.ResolveComponent<eng::Animator>(f["animator"]);
  skinObject = ResolveObjects(f["skinObject"], ctx);
  hammerObject = ResolveObjects(f["hammerObject"], ctx);
}
