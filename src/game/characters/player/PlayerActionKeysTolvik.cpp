#include "game/characters/player/PlayerActionKeysTolvik.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"

PlayerActionKeysTolvik::Action PlayerActionKeysTolvik::Pressed(eng::Input& in) {
  using K = eng::KeyCode;
  if (in.GetKeyDown(K::F) || in.GetMouseButtonDown(1) || in.GetKeyDown(K::GamepadSouth)) return Action::Attack;
  if (in.GetKeyDown(K::E) || in.GetKeyDown(K::GamepadWest)) return Action::Transform;
  if (in.GetKeyDown(K::Space) || in.GetKeyDown(K::GamepadEast)) return Action::Jump;
  if (in.GetKeyDown(K::Z)) return Action::Zoom;
  return Action::None;
}

bool PlayerActionKeysTolvik::Held(eng::Input& in, Action a) {
  using K = eng::KeyCode;
  switch (a) {
    case Action::Attack: return in.GetKey(K::F) || in.GetMouseButton(1) || in.GetKey(K::GamepadSouth);
    case Action::Transform: return in.GetKey(K::E) || in.GetKey(K::GamepadWest);
    case Action::Jump: return in.GetKey(K::Space) || in.GetKey(K::GamepadEast);
    case Action::Zoom: return in.GetKey(K::Z);
    case Action::None: break;
  }
  return false;
}

void PlayerActionKeysTolvik::Update() {
  if (onScreenButtons) return;
  eng::Input* in = world().GetService<eng::Input>();
  PlayerControllerTolvik* player = PlayerControllerTolvik::Ins;
  if (!in || !player || !player->isPlaying) return;
  switch (Pressed(*in)) {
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
