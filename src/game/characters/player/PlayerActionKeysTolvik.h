#pragma once
// Desktop and gamepad buttons for the player's actions: F, the right mouse button or the
// gamepad's A swings the hammer (seeker), E or the gamepad's X disguises and un-disguises
// (hider), Space or the gamepad's B jumps, Z steps the camera zoom. They act only while the
// player is playing. While a screen shows buttons for these actions (the gameplay HUD sets
// onScreenButtons), the keys press those buttons instead and this component stands aside.
#include "engine/core/Behaviour.h"

namespace eng {
class Input;
}

class PlayerActionKeysTolvik : public eng::Behaviour {
 public:
  enum class Action { None, Attack, Transform, Jump, Zoom };
  // The first action pressed this frame, in the order above.
  static Action Pressed(eng::Input& in);
  // Whether a key, mouse button or gamepad button of `a` is down this frame.
  static bool Held(eng::Input& in, Action a);
  static inline bool onScreenButtons = false;

 protected:
  void Update() override;
};
