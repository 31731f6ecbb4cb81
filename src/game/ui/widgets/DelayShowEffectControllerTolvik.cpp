/*
 * Runs the pop-in as one delayed scale tween that each enabling starts afresh and each disabling
 * kills.
 */
#include "game/ui/widgets/DelayShowEffectControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/RectTransform.h"

void DelayShowEffectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("target")) target = ctx.ResolveComponent<eng::RectTransform>(f["target"]);
  delayTime = f.GetFloat("delayTime", delayTime);
  runTime = f.GetFloat("runTime", runTime);
  timeScaleIndependent = f.GetBool("timeScaleIndependent", timeScaleIndependent);
}

void DelayShowEffectControllerTolvik::OnEnable() {
  // Without a target in the template the component scales its own object.
  eng::Transform* t = target ? target.get() : transform();
  if (!t) return;
  // The zero is written here and not left to the tween, so nothing shows while delayTime runs.
  t->SetLocalScale({0, 0, 0});
  scaleUpTween.Kill();
  // OutBack shoots a little past 1 before it settles there.
  scaleUpTween = eng::Tweens(world())
                     .Scale(t, 1.0f, runTime)
                     .SetDelay(delayTime)
                     .SetEase(eng::Ease::OutBack)
                     .SetUnscaled(timeScaleIndependent);
}

void DelayShowEffectControllerTolvik::OnDisable() { scaleUpTween.Kill(); }
