#pragma once
// Desktop and gamepad buttons for the player's actions, until the gameplay HUD gives them
// buttons of its own: F, the right mouse button or the gamepad's A swings the hammer
// (seeker), E or the gamepad's X disguises and un-disguises (hider), Space or the
// gamepad's B jumps, Z steps the camera zoom. They act only while the player is playing.
#include "engine/core/Behaviour.h"

namespace eng {
class Input;
}

class PlayerActionKeysTolvik : public eng::Behaviour {
 public:
  enum class Action { None, Attack, Transform, Jump, Zoom };
  // The first action pressed this frame, in the order above.
  static Action Pressed(eng::Input& in);

 protected:
  void Update() override;
};
