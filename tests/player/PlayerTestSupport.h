#pragma once
// A player character built the way the authored prefab wires it (a movement component, a
// model parent, a camera pivot, a name label, a bubble and its three effects) in the
// characters' test world, with one hider and one seeker skin, and a sound manager whose
// effects can be counted.
#include <memory>

#include "../characters/CharacterTestSupport.h"
#include "game/characters/Team.h"

class PlayerControllerTolvik;
namespace API::Sound {
class SoundManager;
}

namespace playertest {

class PlayerWorld : public chartest::CharacterWorld {
 public:
  PlayerWorld();
  // A player set up for `team` at `pos` in `room` (none: outside every room).
  PlayerControllerTolvik* Player(Team team, eng::Vector3 pos = {}, RoomControllerTolvik* room = nullptr);
  // Effect sources of sound `sfxId` that started within the last frame.
  int Started(int sfxId) const;
  API::Sound::SoundManager* sound = nullptr;
};

}  // namespace playertest
