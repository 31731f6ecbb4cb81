#pragma once
// The autoplay brain: plays the player's side of a match the way a person does, by what
// it would press. It reads the match the HUD and the screen show (where items, gates and
// visible characters are, the clock, its own position and the camera's heading) and
// answers with one AutoplayFrame per frame.
//
// As a hider it disguises as soon as the hunt starts and stays disguised, walks along
// navigation paths to the nearest collectible item and then the nearest open gate, keeps
// still while a seeker is close, and spends the speed booster the first time a seeker
// closes in while it is on the move. As a seeker it walks to a hider it can see (one on
// the move or undisguised, within 10 units and not behind a wall, as the screen shows it;
// a still disguised hider looks like furniture), swings the hammer once in reach, and otherwise searches room objects one after another, smashing
// some of them; when it has seen nobody for a while it buys the show-hider booster.
// Both turn the camera toward where they walk, and jump when they are stuck.
//
// The brain has its own random generator, seeded from the match seed, so it draws nothing
// from the game's and a match stays a function of its seed.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/nav/Navigation.h"
#include "game/autoplay/AutoplayFrame.h"

namespace eng {
class World;
}
class PlayerControllerTolvik;
class GameManagerTolvik;
class BaseCharacterControllerTolvik;

namespace autoplay {

struct BrainTuning {
  float dangerRadius = 7.0f;     // hider: a seeker nearer than this but out of sight makes it get away
  float freezeRadius = 2.6f;     // hider: a seeker this near makes it keep still (bots notice movement at 2.5)
  float sightRange = 10.0f;      // seeker: how far it sees a hider that gives itself away
  float reactionSeconds = 0.5f;  // seeker: a hider in sight this long before it gives chase
  float reachFactor = 1.1f;      // seeker: swing when a target is this × attack range away
  float turnSpeed = 240.0f;      // camera drag, degrees per second at most
  float repathSeconds = 0.25f;   // how often the path to the goal is made anew
  float stuckSeconds = 1.0f;     // pushing the pad this long without moving 0.5 is stuck
  float showHiderAfter = 15.0f;  // seeker: seconds without a sighting before the booster
  float smashChance = 0.35f;     // seeker: chance to smash a searched object
};

class AutoplayBrainTolvik {
 public:
  explicit AutoplayBrainTolvik(uint64_t seed, BrainTuning tuning = {});

  // The inputs of this frame for `player` in `gm`'s match (dt: this frame's game time).
  // `buttonsShown`: the HUD shows its action and booster buttons (from the start of the
  // hunt; during the preparation a person has the pad and the camera only).
  AutoplayFrame Think(eng::World& world, PlayerControllerTolvik& player, GameManagerTolvik& gm, float dt,
                      bool buttonsShown = true);

  // The pad vector that walks along world direction `want` when the camera pivot faces
  // `pivotForward`: the inverse of the player's walking rule. Zero when either is
  // vertical or zero.
  static eng::Vector2 PadFor(eng::Vector3 pivotForward, eng::Vector3 want);
  // The signed yaw, in degrees, that turns heading `from` to heading `to` about the
  // vertical (positive turns right), in (-180, 180].
  static float YawBetween(eng::Vector3 from, eng::Vector3 to);

 private:
  struct Goal {
    bool has = false;
    eng::Vector3 at;
  };
  Goal HiderGoal(GameManagerTolvik& gm, eng::Vector3 pos);
  Goal SeekerGoal(eng::World& world, PlayerControllerTolvik& player, GameManagerTolvik& gm, eng::Vector3 pos,
                  BaseCharacterControllerTolvik** target);
  eng::Vector3 Steer(eng::World& world, eng::Vector3 pos, eng::Vector3 goal, float dt);
  BaseCharacterControllerTolvik* NearestSeeker(GameManagerTolvik& gm, eng::Vector3 pos, float* dist) const;

  BrainTuning tune_;
  eng::Random random_;
  eng::NavMeshPath path_;
  eng::Vector3 pathGoal_;
  float repathIn_ = 0;
  // Stuck detection and the sidestep that follows.
  eng::Vector3 lastCheckPos_;
  float stuckTimer_ = 0;
  float sidestepLeft_ = 0;
  eng::Vector3 sidestepDir_;
  // Seeker search: the object spot being visited.
  bool hasSearchSpot_ = false;
  eng::Vector3 searchSpot_;
  float searchTime_ = 0;
  float unseenFor_ = 0;
  BaseCharacterControllerTolvik* lastSeen_ = nullptr;  // the hider in sight last frame
  BaseCharacterControllerTolvik* chased_ = nullptr;
  float seenFor_ = 0;
  bool speedUsed_ = false;
  bool wasPlaying_ = false;
};

}  // namespace autoplay
