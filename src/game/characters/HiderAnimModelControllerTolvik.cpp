/*
 * Dresses and animates a hider's model and manages two temporary looks, see-through and the fade
 * after death. Setup records the skin's own materials; both looks put copies on the renderers and
 * set lookChanged, and RestoreMaterials puts the recorded ones back. Commands arrive through
 * ExtraSetting, while the fade is started by the "Die" animation event and ends by calling
 * onComplete. Setup and TurnOffObject both drop a changed look first, so it does not pass to the
 * next user.
 */
#include "game/characters/HiderAnimModelControllerTolvik.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"

namespace {
// Accepts the enum or a plain int; a value of another type makes the second cast throw
// std::bad_any_cast.
AnimGenericState StateParam(const std::any& a) {
  if (auto* s = std::any_cast<AnimGenericState>(&a)) return *s;
  return static_cast<AnimGenericState>(std::any_cast<int>(a));
}
}  // namespace

void HiderAnimModelControllerTolvik::Setup(const ModelParams& param) {
  // Parts and hammers keep their own materials between skins: they must not carry a
  // see-through or faded copy into the materials recorded below.
  DropChangedLook();
  originExtraMat.clear();
  AnimModelControllerTolvik::Setup(param);
  curState = AnimGenericState::Idle;
  PlayNow(AnimGenericState::Idle);
  // The callback is cleared here, so command 0 has to come after Setup for the body to fade.
  onComplete = nullptr;
  originMat = render ? render->sharedMaterial() : nullptr;
  for (eng::Renderer* r : skinExtraObject) originExtraMat.push_back(r->sharedMaterial());
}

void HiderAnimModelControllerTolvik::ExtraSetting(const ModelParams& param) {
  int command = std::any_cast<int>(param.at(0));
  switch (command) {
    case 0:
      onComplete = std::any_cast<std::function<void()>>(param.at(1));
      break;
    case 1:
      curState = StateParam(param.at(1));
      FireTrigger(curState);
      break;
    case 2:
      SetSeeThrough(std::any_cast<int>(param.at(1)) == 1);
      break;
    default:
      break;
  }
}

void HiderAnimModelControllerTolvik::SetAnimation(int state) {
  auto s = static_cast<AnimGenericState>(state);
  // Win and Die hold against later calls; Setup or command 1 of ExtraSetting still changes the
  // state.
  if (s == curState || curState == AnimGenericState::Win || curState == AnimGenericState::Die) return;
  curState = s;
  FireTrigger(s);
}

void HiderAnimModelControllerTolvik::OnAnimationEvent(const std::string& eventName) {
  AnimModelControllerTolvik::OnAnimationEvent(eventName);
  if (eventName == "Die") StartDieFade();
}

void HiderAnimModelControllerTolvik::SetSeeThrough(bool on) {
  if (!on) {
    RestoreMaterials();
    return;
  }
  // Without a transparentMat the normal look stays and lookChanged is left alone.
  if (!transparentMat) return;
  auto lookOf = [this](const std::shared_ptr<eng::Material>& origin) {
    auto m = transparentMat->Clone();
    m->baseMap = origin ? origin->baseMap : nullptr;
    return m;
  };
  auto main = lookOf(originMat);
  // The body renderers share one copy, while each extra object gets its own with its own baseMap.
  for (eng::Renderer* r : BodyRenderers()) r->set_material(main);
  for (size_t i = 0; i < skinExtraObject.size() && i < originExtraMat.size(); ++i)
    skinExtraObject[i]->set_material(lookOf(originExtraMat[i]));
  lookChanged = true;
}

void HiderAnimModelControllerTolvik::RestoreMaterials() {
  for (eng::Renderer* r : BodyRenderers()) r->set_sharedMaterial(originMat);
  for (size_t i = 0; i < skinExtraObject.size() && i < originExtraMat.size(); ++i)
    skinExtraObject[i]->set_sharedMaterial(originExtraMat[i]);
  lookChanged = false;
}

void HiderAnimModelControllerTolvik::DropChangedLook() {
  fadeTween.Kill();
  if (lookChanged) RestoreMaterials();
}

void HiderAnimModelControllerTolvik::StartDieFade() {
  if (!onComplete || !render) return;  // the player's body stays where it fell
  // The fade works on copies owned by this model, so the recorded materials stay as they
  // were for the next skin set-up.
  lookChanged = true;
  render->material()->renderMode = eng::RenderMode::Fade;
  std::shared_ptr<eng::Material> main = render->sharedMaterial();
  for (eng::Renderer* r : BodyRenderers())
    if (r != render) r->set_material(main);
  std::vector<std::shared_ptr<eng::Material>> faded{main};
  for (eng::Renderer* r : skinExtraObject) {
    // Called for its effect: it gives the renderer a copy of its own, which sharedMaterial() then
    // returns.
    r->material();
    faded.push_back(r->sharedMaterial());
  }

  std::vector<float> startAlpha;
  // Alphas are recorded so the fade can scale them: a material starting at 0.5 passes 0.25 halfway
  // instead of jumping to full first.
  for (auto& m : faded) startAlpha.push_back(m->color.a);
  fadeTween.Kill();
  fadeTween = eng::Tweens(world())
                  .Value(1.0f, 0.0f, DieFadeTime,
                         [faded, startAlpha](float k) {
                           for (size_t i = 0; i < faded.size(); ++i) {
                             faded[i]->color.a = startAlpha[i] * k;
                             faded[i]->renderMode = eng::RenderMode::Fade;
                           }
                         })
                  .SetEase(eng::Ease::Linear)
                  .SetDelay(DieFadeDelay)
                  .SetLink(LifetimeToken())
                  .OnComplete([this] {
                    TurnOnOff(false);
                    // Copied because the callback may set this model up again, which would clear
                    // onComplete while it is still running. It runs last, once the body is off and
                    // the materials are back.
                    auto done = onComplete;
                    RestoreMaterials();
                    if (done) done();
                  });
}

void HiderAnimModelControllerTolvik::TurnOffObject() {
  // A model taken back in the middle of its fade must not finish it in its next life, and
  // one taken back see-through (a match left during the protection) goes back looking
  // normal.
  DropChangedLook();
  AnimModelControllerTolvik::TurnOffObject();
}

void HiderAnimModelControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  AnimModelControllerTolvik::Deserialize(f, ctx);
  if (f.Has("transparentMat")) {
    eng::JsonNode m = f["transparentMat"];
    transparentMat = ctx.resources().Load<eng::Material>(m.AsString());
    if (!transparentMat) m.Fail("a material resource path");
  }
}
