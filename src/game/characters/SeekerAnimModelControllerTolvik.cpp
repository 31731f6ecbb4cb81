/*
 * Turns integer commands and animation events into animator triggers and the weight of the swing
 * layer. A swing sets the weight to 1 and the end event fades it to 0 through smoothTween, while
 * curState remembers the last state asked for.
 */
#include "game/characters/SeekerAnimModelControllerTolvik.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"

void SeekerAnimModelControllerTolvik::Setup(const ModelParams& param) {
  AnimModelControllerTolvik::Setup(param);
  curState = AnimGenericState::Idle;
  PlayNow(AnimGenericState::Idle);
}

void SeekerAnimModelControllerTolvik::ExtraSetting(const ModelParams& param) {
  int command = std::any_cast<int>(param.at(0));
  if (command == 0) {
    if (std::any_cast<int>(param.at(1)) == 1) {
      // A fade still running from the last swing would pull the weight down during this one.
      smoothTween.Kill();
      SetSwingWeight(1.0f);
      if (animator) animator->SetTrigger("Attack");
    } else {
      SetSwingWeight(0.0f);
    }
  } else if (command == 1) {
    const std::any& a = param.at(1);
    // Both the enum and a plain int are accepted; any other type throws std::bad_any_cast.
    auto* s = std::any_cast<AnimGenericState>(&a);
    curState = s ? *s : static_cast<AnimGenericState>(std::any_cast<int>(a));
    FireTrigger(curState);
  }
}

void SeekerAnimModelControllerTolvik::SetAnimation(int state) {
  auto s = static_cast<AnimGenericState>(state);
  // Win holds against requests through here; Setup and command 1 still replace it.
  if (s == curState || curState == AnimGenericState::Win) return;
  curState = s;
  FireTrigger(s);
}

void SeekerAnimModelControllerTolvik::OnAnimationEvent(const std::string& eventName) {
  AnimModelControllerTolvik::OnAnimationEvent(eventName);
  if (eventName == "EndAttack") {
    smoothTween.Kill();
    smoothTween = eng::Tweens(world())
                      .Value(1.0f, 0.0f, SwingFadeTime, [this](float w) { SetSwingWeight(w); })
                      .SetLink(LifetimeToken());
  }
}

void SeekerAnimModelControllerTolvik::SetSwingWeight(float w) {
  if (animator && animator->layerCount() > SwingLayer) animator->SetLayerWeight(SwingLayer, w);
}
