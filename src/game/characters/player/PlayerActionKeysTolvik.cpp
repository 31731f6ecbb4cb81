/*
 * Turns key and gamepad input into calls on the player or, for the zoom, on the game manager.
 * Update asks Pressed for one action a frame and then applies the role rule: the swing needs a
 * seeker and the disguise a hider. Pressed and Held are static and take the input and bindings as
 * arguments, so they also work without an instance of the component.
 */
#include "game/characters/player/PlayerActionKeysTolvik.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"

namespace {
using A = DesktopSettingsTolvik::Action;
// The player's own bindings; the defaults where the settings are not running.
bool BoundDown(eng::Input& in, A a, const DesktopSettingsTolvik* keys, bool held) {
  // With settings present their bindings alone decide; the defaults below are not mixed in.
  if (keys) return held ? keys->Held(in, a) : keys->Down(in, a);
  const auto b = DesktopSettingsTolvik::DefaultBinding(a);
  // A default binding has two keys and a pad button, and an unused slot holds None, which must not
  // be asked for.
  for (eng::KeyCode k : {b.keys[0], b.keys[1], b.pad})
    if (k != eng::KeyCode::None && (held ? in.GetKey(k) : in.GetKeyDown(k))) return true;
  return false;
}
}  // namespace

// The order of the tests is the priority: when two actions are pressed in the same frame, only the
// earlier one is reported.
PlayerActionKeysTolvik::Action PlayerActionKeysTolvik::Pressed(eng::Input& in, const DesktopSettingsTolvik* keys) {
  if (BoundDown(in, A::Attack, keys, false)) return Action::Attack;
  if (BoundDown(in, A::Disguise, keys, false)) return Action::Transform;
  if (BoundDown(in, A::Jump, keys, false)) return Action::Jump;
  if (BoundDown(in, A::Zoom, keys, false)) return Action::Zoom;
  return Action::None;
}

bool PlayerActionKeysTolvik::Held(eng::Input& in, Action a, const DesktopSettingsTolvik* keys) {
  using A = DesktopSettingsTolvik::Action;
  A action = A::Attack;
  switch (a) {
    case Action::Attack: action = A::Attack; break;
    case Action::Transform: action = A::Disguise; break;
    case Action::Jump: action = A::Jump; break;
    case Action::Zoom: action = A::Zoom; break;
    // None has no binding, so it returns before the settings are asked; the starting value of
    // action is not used for it.
    case Action::None: return false;
  }
  if (keys) return keys->Held(in, action);
  const auto b = DesktopSettingsTolvik::DefaultBinding(action);
  for (eng::KeyCode k : {b.keys[0], b.keys[1], b.pad})
    if (k != eng::KeyCode::None && in.GetKey(k)) return true;
  return false;
}

void PlayerActionKeysTolvik::Update() {
  if (onScreenButtons) return;
  eng::Input* in = world().GetService<eng::Input>();
  PlayerControllerTolvik* player = PlayerControllerTolvik::Ins;
  // Input or player may be absent, and a player who is not playing must not act on keys.
  if (!in || !player || !player->isPlaying) return;
  switch (Pressed(*in, DesktopSettingsTolvik::Get(world()))) {
    case Action::Attack:
      if (player->curTeam == Team::Seeker) player->Attack();
      break;
    case Action::Transform:
      if (player->curTeam == Team::Hider) player->Transform();
      break;
    case Action::Jump:
      player->Jump();
      break;
    case Action::Zoom:
      if (auto* gm = GameManagerTolvik::Ins) gm->ChangeCamView();
      break;
    case Action::None:
      break;
  }
}
