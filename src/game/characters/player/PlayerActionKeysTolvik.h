#pragma once
// Desktop and gamepad buttons for the player's actions. By default F, the right mouse
// button or the gamepad's A swings the hammer (seeker), E or the gamepad's X disguises and
// un-disguises (hider), Space or the gamepad's B jumps, Z or the gamepad's Y steps the camera
// zoom; the player rebinds them (DesktopSettingsTolvik). They act only while the player is
// playing. While a screen shows buttons for these actions (the gameplay HUD sets
// onScreenButtons), the keys press those buttons instead and this component stands aside.
#include "engine/core/Behaviour.h"

namespace eng {
class Input;
}
class DesktopSettingsTolvik;

class PlayerActionKeysTolvik : public eng::Behaviour {
 public:
  enum class Action { None, Attack, Transform, Jump, Zoom };
  // The first action pressed this frame, in the order above, by the player's bindings
  // (`keys`; null: the default keys).
  static Action Pressed(eng::Input& in, const DesktopSettingsTolvik* keys = nullptr);
  // Whether a binding of `a` is down this frame (`keys`; null: the default keys).
  static bool Held(eng::Input& in, Action a, const DesktopSettingsTolvik* keys = nullptr);
  static inline bool onScreenButtons = false;

 protected:
  void Update() override;
};
