#include "game/characters/player/PlayerActionKeysTolvik.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"

namespace {
using Bound = DesktopSettingsTolvik::Action;
// Whether `a` is down (went down this frame with `pressed`) by the player's bindings, or by
// the defaults where the settings are not running.
bool Bind(eng::Input& in, const DesktopSettingsTolvik* keys, Bound a, bool pressed) {
  if (keys) return pressed ? keys->Down(in, a) : keys->Held(in, a);
  const auto b = DesktopSettingsTolvik::DefaultBinding(a);
  for (eng::KeyCode k : {b.keys[0], b.keys[1], b.pad})
    if (k != eng::KeyCode::None && (pressed ? in.GetKeyDown(k) : in.GetKey(k))) return true;
  return false;
}
}  // namespace

PlayerActionKeysTolvik::Action PlayerActionKeysTolvik::Pressed(eng::Input& in, const DesktopSettingsTolvik* keys) {
  if (Bind(in, keys, Bound::Attack, true)) return Action::Attack;
  if (Bind(in, keys, Bound::Disguise, true)) return Action::Transform;
  if (Bind(in, keys, Bound::Jump, true)) return Action::Jump;
  if (Bind(in, keys, Bound::Zoom, true)) return Action::Zoom;
  return Action::None;
}

bool PlayerActionKeysTolvik::Held(eng::Input& in, Action a, const DesktopSettingsTolvik* keys) {
  switch (a) {
    case Action::Attack: return Bind(in, keys, Bound::Attack, false);
    case Action::Transform: return Bind(in, keys, Bound::Disguise, false);
    case Action::Jump: return Bind(in, keys, Bound::Jump, false);
    case Action::Zoom: return Bind(in, keys, Bound::Zoom, false);
    case Action::None: break;
  }
  return false;
}

void PlayerActionKeysTolvik::Update() {
  if (onScreenButtons) return;
  eng::Input* in = world().GetService<eng::Input>();
  PlayerControllerTolvik* player = PlayerControllerTolvik::Ins;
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
