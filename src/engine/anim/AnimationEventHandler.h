#pragma once
// Implemented by a behaviour that wants the animation events of the Animator on its
// object ("Attack", "EndAttack", "Die" …). Events are delivered in the animation phase,
// after the frame's pose has been applied.
#include <string>

namespace eng {

class AnimationEventHandler {
 public:
  virtual ~AnimationEventHandler() = default;
  virtual void OnAnimationEvent(const std::string& eventName) = 0;
};

}  // namespace eng
