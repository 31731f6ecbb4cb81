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

void PlayerActionKeysTolvik::Update() {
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
