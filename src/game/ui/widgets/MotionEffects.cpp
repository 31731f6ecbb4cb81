/*
 * Runs four motions as endless tweens. The three back-and-forth ones put the object at its start,
 * kill the tween left from an earlier enabling and begin a new one, which OnDisable kills again;
 * with reduced motion on they stay at the start. The spin begins once, in Start, and is not tied
 * to enabling.
 */
#include "game/ui/widgets/MotionEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/RectTransform.h"
#include "game/api/DesktopSettingsTolvik.h"

// ---- slide loop -------------------------------------------------------------------------

void MoveEffectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  startPos = f.GetVector2("startPos", startPos);
  endPos = f.GetVector2("endPos", endPos);
  moveTime = f.GetFloat("moveTime", moveTime);
  timeScaleIndependent = f.GetBool("timeScaleIndependent", timeScaleIndependent);
}

void MoveEffectControllerTolvik::OnEnable() {
  // Only a RectTransform has an anchored position; on a plain transform the effect does nothing.
  auto* rect = dynamic_cast<eng::RectTransform*>(transform());
  if (!rect) return;
  // Written before the tween begins, because the tween sets out from the value its getter reads;
  // otherwise a piece enabled again would swing from wherever it had stopped.
  rect->SetAnchoredPosition(startPos);
  effect.Kill();
  if (DesktopSettingsTolvik::ReducedMotionOn(world())) return;  // stands at its start
  // moveTime is one way: with 1 s the piece is back at startPos after 2 s. The link ties the tween
  // to this component's lifetime, which matters because both lambdas keep a raw pointer to its
  // rectangle.
  effect = eng::Tweens(world())
               .Vector2To([rect] { return rect->anchoredPosition(); }, [rect](eng::Vector2 v) { rect->SetAnchoredPosition(v); },
                          endPos, moveTime)
               .SetEase(eng::Ease::Linear)
               .SetLoops(-1, eng::LoopType::Yoyo)
               .SetUnscaled(timeScaleIndependent)
               .SetLink(LifetimeToken());
}

void MoveEffectControllerTolvik::OnDisable() { effect.Kill(); }

// ---- world bob --------------------------------------------------------------------------

void WorldMoveEffectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  startPos = f.GetVector3("startPos", startPos);
  endPos = f.GetVector3("endPos", endPos);
  moveTime = f.GetFloat("moveTime", moveTime);
  showTime = f.GetFloat("showTime", showTime);
  timeScaleIndependent = f.GetBool("timeScaleIndependent", timeScaleIndependent);
}

void WorldMoveEffectControllerTolvik::OnEnable() {
  transform()->SetLocalPosition(startPos);
  moveTween.Kill();
  // Reduced motion drops the bob alone; the countdown below still runs, so a timed piece still
  // goes away.
  if (!DesktopSettingsTolvik::ReducedMotionOn(world()))
    moveTween = eng::Tweens(world())
                  .LocalMove(transform(), endPos, moveTime)
                  .SetEase(eng::Ease::Linear)
                  .SetLoops(-1, eng::LoopType::Yoyo)
                  .SetUnscaled(timeScaleIndependent);
  if (showTime != 0) Invoke("TurnOff", showTime, [this] { TurnOff(); });
}

// The pending call is cancelled first, or the object would still switch off at the earlier time.
void WorldMoveEffectControllerTolvik::ResetTurnOffTime() {
  CancelInvoke("TurnOff");
  if (showTime != 0) Invoke("TurnOff", showTime, [this] { TurnOff(); });
}

void WorldMoveEffectControllerTolvik::TurnOff() { gameObject()->SetActive(false); }

void WorldMoveEffectControllerTolvik::OnDisable() {
  moveTween.Kill();
  CancelInvoke("TurnOff");  // the next enabling schedules its own
}

// ---- rotation sway ----------------------------------------------------------------------

void RotateEffectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  startAngle = f.GetFloat("startAngle", startAngle);
  endAngle = f.GetFloat("endAngle", endAngle);
  moveTime = f.GetFloat("moveTime", moveTime);
}

void RotateEffectControllerTolvik::OnEnable() {
  transform()->SetLocalEulerAngles({0, 0, startAngle});
  effect.Kill();
  if (DesktopSettingsTolvik::ReducedMotionOn(world())) return;
  // Shortest picks the smaller arc: from 350 to 10 degrees it sways 20 degrees through 0, not 340
  // the other way.
  effect = eng::Tweens(world())
               .LocalRotate(transform(), {0, 0, endAngle}, moveTime, eng::RotateMode::Shortest)
               .SetEase(eng::Ease::Linear)
               .SetLoops(-1, eng::LoopType::Yoyo)
               .SetUnscaled(true);
}

void RotateEffectControllerTolvik::OnDisable() { effect.Kill(); }

// ---- endless spin -----------------------------------------------------------------------

void SpinEffectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  targetRotate = f.GetVector3("targetRotate", targetRotate);
  time = f.GetFloat("time", time);
}

void SpinEffectControllerTolvik::Start() {
  // The loop restarts without a visible jump when targetRotate is made of whole turns, as the
  // default 360 about z is; with time 5 that is 72 degrees a second.
  spin_ = eng::Tweens(world())
              .Rotate(transform(), targetRotate, time, eng::RotateMode::WorldAxisAdd)
              .SetEase(eng::Ease::Linear)
              .SetLoops(-1, eng::LoopType::Restart)
              .SetUnscaled(true);
}
