#pragma once
// The match controls. Each frame every touch goes first to the rotate side (the camera
// drag area), then to the move side (the pad): each side belongs to one finger from the
// frame it goes down in its area until it lifts; a finger that goes down on a screen
// control (a HUD button) is left to the screens for its whole life. Their vectors are
// republished on UpdateMove (the player character) and UpdateRotate (the camera).
//
// Desktop controls feed the same callbacks while no finger holds that side: WASD or the
// arrow keys, or a gamepad's left stick, give the pad's unit vectors (diagonals
// normalised); a gamepad's right stick turns like a finger dragging at gamepadTurnSpeed
// local units per second at full tilt. The mouse is a finger already (its left button),
// so dragging it on the right half turns the camera.
//
// Both sides are let go (and publish zero) when this component is disabled, when the
// application pauses and when the match ends; enabling it only forgets the fingers.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/match/GameManagerTolvik.h"

namespace eng {
class Input;
struct Touch;
}  // namespace eng
class BaseInputTolvik;

class DesktopSettingsTolvik;

class UserInputTolvik : public eng::Behaviour {
 public:
  // One subscriber each, set by assignment.
  static inline std::function<void(eng::Vector2)> UpdateMove;
  static inline std::function<void(eng::Vector2)> UpdateRotate;

  BaseInputTolvik* rightScreenInput = nullptr;  // the camera drag area
  BaseInputTolvik* leftScreenInput = nullptr;   // the move pad
  int rightTouchId = -1;
  int leftTouchId = -1;
  float gamepadTurnSpeed = 900.0f;

  void OnMoveVectorUpdate(eng::Vector2 v);
  void OnRotateVectorUpdate(eng::Vector2 v);
  void OnGameEnd();

  // The move direction the held keys give: (right − left, up − down) from WASD and the
  // arrows, normalised; zero when none or opposite keys are held.
  static eng::Vector2 KeyboardMove(eng::Input& in, const DesktopSettingsTolvik* keys);

  // Fields: "rightScreenInput", "leftScreenInput" (object paths), "gamepadTurnSpeed".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  void Route(const eng::Touch& t);
  void DesktopControls(eng::Input& in);
  bool OverControl(const eng::Touch& t) const;
  void Release();
  bool desktopMoving = false;
  bool desktopTurning = false;
  struct EndGameSlot;
  static EndGameSlot endGameSlot;
};

// The match end's slot for the touch input (one at a time).
struct UserInputTolvik::EndGameSlot {
  eng::Ref<GameManagerTolvik> manager;
  int token = 0;
  UserInputTolvik* owner = nullptr;
};
inline UserInputTolvik::EndGameSlot UserInputTolvik::endGameSlot;
