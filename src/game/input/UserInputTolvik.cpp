/*
 * Routes touches, keys and gamepad sticks to the static UpdateMove and UpdateRotate callbacks.
 * Update hands each touch to Route, which ties a finger to one screen input by its id until it
 * lifts; the input then answers through OnUpdateVector, bound in Start. DesktopControls runs
 * afterwards and drives only a side that no finger holds. Release lets go of both sides, and it
 * runs on disable, on pause and, through OnGameEnd, at the end of a match.
 */
#include "game/input/UserInputTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/input/BaseInputTolvik.h"
#include "game/match/GameManagerTolvik.h"

void UserInputTolvik::Start() {
  if (leftScreenInput) leftScreenInput->OnUpdateVector = [this](eng::Vector2 v) { OnMoveVectorUpdate(v); };
  if (rightScreenInput) rightScreenInput->OnUpdateVector = [this](eng::Vector2 v) { OnRotateVectorUpdate(v); };
  if (GameManagerTolvik* gm = GameManagerTolvik::Ins) {
    // Set, not added: the touch input holds one slot of the match end, and whichever
    // input set it last owns it. Other listeners of the event stay.
    if (endGameSlot.manager.get() == gm) gm->EndGame.Remove(endGameSlot.token);
    // The owner is stored with the token so that OnDestroy can tell whether the subscription is
    // still its own.
    endGameSlot = {gm, gm->EndGame.Add([this] { OnGameEnd(); }), this};
  }
}

void UserInputTolvik::OnDestroy() {
  // Another input has taken the slot over since, and its subscription must survive this one.
  if (endGameSlot.owner != this) return;
  if (GameManagerTolvik* gm = endGameSlot.manager.get()) gm->EndGame.Remove(endGameSlot.token);
  endGameSlot = {};
}

void UserInputTolvik::OnMoveVectorUpdate(eng::Vector2 v) {
  if (UpdateMove) UpdateMove(v);
}

void UserInputTolvik::OnRotateVectorUpdate(eng::Vector2 v) {
  if (UpdateRotate) UpdateRotate(v);
}

void UserInputTolvik::OnGameEnd() {
  // With the ids forgotten, a finger still on the screen has no further effect; it must lift and
  // touch again.
  rightTouchId = -1;
  leftTouchId = -1;
  // Ending the touch makes the pad and the drag area publish zero, so the last vector does not
  // stay in force.
  if (leftScreenInput) leftScreenInput->OnEndTouch();
  if (rightScreenInput) rightScreenInput->OnEndTouch();
  desktopMoving = desktopTurning = false;
}

void UserInputTolvik::Release() { OnGameEnd(); }

void UserInputTolvik::OnEnable() {
  rightTouchId = -1;
  leftTouchId = -1;
}

// A disabled component gets no Update and would miss the finger lifting, so the touches are ended
// here.
void UserInputTolvik::OnDisable() { Release(); }

void UserInputTolvik::OnApplicationPause(bool paused) {
  if (paused) Release();
}

bool UserInputTolvik::OverControl(const eng::Touch& t) const {
  auto* ui = world().GetService<eng::UiSystem>();
  return ui && ui->events().IsPointerOverControl(t.fingerId);
}

void UserInputTolvik::Update() {
  eng::Input* in = world().GetService<eng::Input>();
  if (!in) return;
  for (const eng::Touch& t : in->touches()) Route(t);
  // Comes after the touches, so a finger that lands in this frame already silences the keys and
  // stick of its side.
  DesktopControls(*in);
}

void UserInputTolvik::Route(const eng::Touch& t) {
  const bool began = t.phase == eng::TouchPhase::Began;
  const bool ended = t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled;
  // The rotate side first.
  if (rightScreenInput) {
    if (rightTouchId == -1) {
      if (began) {
        // This return covers both sides: a touch that begins on a UI control moves neither the
        // camera nor the player.
        if (OverControl(t)) return;
        if (rightScreenInput->CheckTouchRect(t.position)) {
          rightTouchId = t.fingerId;
          rightScreenInput->OnBeginTouch(t.position);
          // Where the two areas overlap, the rotate side takes the finger and the move side must
          // not see it.
          return;
        }
      }
    } else if (t.fingerId == rightTouchId) {
      if (ended) {
        rightScreenInput->OnEndTouch();
        rightTouchId = -1;
      } else if (t.phase == eng::TouchPhase::Moved) {
        rightScreenInput->OnDrag(t.position);
      } else if (t.phase == eng::TouchPhase::Stationary) {
        rightScreenInput->OnStationary(t.position);
      }
    }
  }
  // Then the move side.
  if (!leftScreenInput) return;
  if (leftTouchId == -1) {
    // The control test is repeated because the one above is skipped while the rotate side is
    // missing or already holds a finger.
    if (began && !OverControl(t) && leftScreenInput->CheckTouchRect(t.position)) {
      leftTouchId = t.fingerId;
      leftScreenInput->OnBeginTouch(t.position);
    }
  } else if (t.fingerId == leftTouchId) {
    if (ended) {
      leftScreenInput->OnEndTouch();
      leftTouchId = -1;
    } else if (t.phase == eng::TouchPhase::Moved) {
      leftScreenInput->OnDrag(t.position);
    } else if (t.phase == eng::TouchPhase::Stationary) {
      leftScreenInput->OnStationary(t.position);
    }
  }
}

eng::Vector2 UserInputTolvik::KeyboardMove(eng::Input& in, const DesktopSettingsTolvik* keys) {
  using A = DesktopSettingsTolvik::Action;
  // The player's own bindings; the defaults where the settings are not running.
  auto held = [&](A a) {
    if (keys) return keys->Held(in, a);
    const auto b = DesktopSettingsTolvik::DefaultBinding(a);
    for (eng::KeyCode k : {b.keys[0], b.keys[1], b.pad})
      if (k != eng::KeyCode::None && in.GetKey(k)) return true;
    return false;
  };
  // Opposite keys held together cancel out to zero.
  float x = (held(A::MoveRight) ? 1.0f : 0.0f) - (held(A::MoveLeft) ? 1.0f : 0.0f);
  float y = (held(A::MoveUp) ? 1.0f : 0.0f) - (held(A::MoveDown) ? 1.0f : 0.0f);
  // Right and up together give (0.71, 0.71) instead of (1, 1), so a diagonal is no longer than a
  // straight move.
  return eng::Vector2{x, y}.normalized();
}

void UserInputTolvik::DesktopControls(eng::Input& in) {
  if (leftTouchId == -1) {
    eng::Vector2 move = KeyboardMove(in, DesktopSettingsTolvik::Get(world()));
    // The stick counts only when the keys give no direction; normalizing drops how far it is
    // tilted.
    if (move.sqrMagnitude() == 0) move = in.GetGamepadStick(eng::GamepadStick::Left).normalized();
    if (move.sqrMagnitude() > 0) {
      OnMoveVectorUpdate(move);
      desktopMoving = true;
    } else if (desktopMoving) {
      // Zero is sent once on release and then nothing more, so an idle keyboard does not keep
      // publishing.
      OnMoveVectorUpdate({});
      desktopMoving = false;
    }
  }
  if (rightTouchId == -1) {
    // The unscaled time keeps the turn per second independent of frame rate and time scale: speed
    // 500 over 0.02 s gives 10 units at full tilt.
    const float travel = gamepadTurnSpeed * world().time().unscaledDeltaTime;
    eng::Vector2 turn = in.GetGamepadStick(eng::GamepadStick::Right) * travel;
    if (turn.sqrMagnitude() > 0) {
      OnRotateVectorUpdate(turn);
      desktopTurning = true;
    } else if (desktopTurning) {
      OnRotateVectorUpdate({});
      desktopTurning = false;
    }
  }
}

void UserInputTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  // Either input may be absent; Start, OnGameEnd and Route check for null, and keys and sticks
  // work without them.
  if (f.Has("rightScreenInput")) rightScreenInput = ctx.ResolveComponent<BaseInputTolvik>(f["rightScreenInput"]);
  if (f.Has("leftScreenInput")) leftScreenInput = ctx.ResolveComponent<BaseInputTolvik>(f["leftScreenInput"]);
  gamepadTurnSpeed = f.GetFloat("gamepadTurnSpeed", gamepadTurnSpeed);
  if (!(gamepadTurnSpeed >= 0)) f["gamepadTurnSpeed"].Fail("a turn speed of 0 or more");
}
