#include "game/autoplay/AutoplayBrainTolvik.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/input/CameraControllerTolvik.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

namespace autoplay {
namespace {

eng::Vector3 Flat(eng::Vector3 v) { return {v.x, 0, v.z}; }

float FlatDistance(eng::Vector3 a, eng::Vector3 b) { return Flat(a - b).magnitude(); }

bool Alive(BaseCharacterControllerTolvik* c) { return c && !c->isDead && c->gameObject()->activeInHierarchy(); }

}  // namespace

AutoplayBrainTolvik::AutoplayBrainTolvik(uint64_t seed, BrainTuning tuning)
    : tune_(tuning), random_(seed ^ 0x9e3779b97f4a7c15ull) {}

float AutoplayBrainTolvik::YawBetween(eng::Vector3 from, eng::Vector3 to) {
  const float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
  float d = (b - a) * eng::Mathf::Rad2Deg;
  while (d > 180) d -= 360;
  while (d <= -180) d += 360;
  return d;
}

eng::Vector2 AutoplayBrainTolvik::PadFor(eng::Vector3 pivotForward, eng::Vector3 want) {
  const eng::Vector3 f = Flat(pivotForward), w = Flat(want);
  if (f.magnitude() <= 1e-5f || w.magnitude() <= 1e-5f) return {};
  // The player walks along the pivot's heading turned right by the pad's clockwise angle
  // from screen-up; so the pad points that far clockwise from up.
  const float t = YawBetween(f, w) * eng::Mathf::Deg2Rad;
  return eng::Vector2{std::sin(t), std::cos(t)}.normalized();
}

BaseCharacterControllerTolvik* AutoplayBrainTolvik::NearestSeeker(GameManagerTolvik& gm, eng::Vector3 pos,
                                                                  float* dist) const {
  BaseCharacterControllerTolvik* best = nullptr;
  *dist = std::numeric_limits<float>::max();
  for (auto* s : gm.seekers) {
    if (!Alive(s) || s == gm.Player()) continue;
    const float d = FlatDistance(s->transform()->position(), pos);
    if (d < *dist) *dist = d, best = s;
  }
  return best;
}

AutoplayBrainTolvik::Goal AutoplayBrainTolvik::HiderGoal(GameManagerTolvik& gm, eng::Vector3 pos) {
  if (auto* item = gm.GetItemClosestToCollect(pos)) return {true, item->transform()->position()};
  if (auto* gate = gm.GetGateController(pos)) return {true, gate->transform()->position()};
  return {};
}

AutoplayBrainTolvik::Goal AutoplayBrainTolvik::SeekerGoal(eng::World& world, PlayerControllerTolvik& player,
                                                          GameManagerTolvik& gm, eng::Vector3 pos,
                                                          BaseCharacterControllerTolvik** target) {
  // What a person sees on the screen: a hider on the move or undisguised, in view and not
  // behind a wall. A still disguised hider looks like furniture.
  BaseCharacterControllerTolvik* seen = gm.GetCanSeeHider(pos, tune_.sightRange);
  if (seen == &player) seen = nullptr;
  // A person needs a moment to notice a hider and turn the pad toward it.
  if (seen != lastSeen_) lastSeen_ = seen, seenFor_ = 0;
  seenFor_ += float(world.time().deltaTime);
  if (seen && seen == chased_) *target = seen;  // keeps a chase going
  else if (seen && seenFor_ >= tune_.reactionSeconds) *target = chased_ = seen;
  if (!seen) chased_ = nullptr;
  if (*target) {
    hasSearchSpot_ = false;
    return {true, (*target)->transform()->position()};
  }
  // Nobody in sight: visit room object spots, one after another, in random rooms.
  if (hasSearchSpot_ && (FlatDistance(searchSpot_, pos) < 1.5f || searchTime_ > 8.0f)) hasSearchSpot_ = false;
  if (!hasSearchSpot_) {
    MapControllerTolvik* map = gm.CurMap();
    if (!map || map->rooms.empty()) return {};
    for (int tries = 0; tries < 8 && !hasSearchSpot_; ++tries) {
      RoomControllerTolvik* room = map->rooms[size_t(random_.Range(0, int(map->rooms.size())))];
      if (!room || room->inRoomItemPos.empty()) continue;
      eng::Transform* spot = room->inRoomItemPos[size_t(random_.Range(0, int(room->inRoomItemPos.size())))];
      if (!spot) continue;
      searchSpot_ = spot->position();
      hasSearchSpot_ = true;
      searchTime_ = 0;
    }
  }
  return {hasSearchSpot_, searchSpot_};
}

eng::Vector3 AutoplayBrainTolvik::Steer(eng::World& world, eng::Vector3 pos, eng::Vector3 goal, float dt) {
  repathIn_ -= dt;
  if (repathIn_ <= 0 || FlatDistance(goal, pathGoal_) > 0.5f) {
    repathIn_ = tune_.repathSeconds;
    pathGoal_ = goal;
    auto* nav = world.GetService<eng::Navigation>();
    if (!nav || !nav->CalculatePath(pos, goal, ~0u, path_)) path_.corners.clear();
  }
  // The first corner not yet reached; straight at the goal without a path.
  for (const eng::Vector3& c : path_.corners)
    if (FlatDistance(c, pos) > 0.4f) return Flat(c - pos).normalized();
  return Flat(goal - pos).normalized();
}

AutoplayFrame AutoplayBrainTolvik::Think(eng::World& world, PlayerControllerTolvik& player, GameManagerTolvik& gm,
                                         float dt, bool buttonsShown) {
  AutoplayFrame out;
  const bool playing = player.isPlaying && !player.isDead && gm.CurState == GameState::Playing;
  if (!playing) {
    wasPlaying_ = false;
    return out;
  }
  if (!wasPlaying_) {
    wasPlaying_ = true;
    lastCheckPos_ = player.transform()->position();
    stuckTimer_ = sidestepLeft_ = 0;
    path_.corners.clear();
    repathIn_ = 0;
  }
  const eng::Vector3 pos = player.transform()->position();
  const bool hider = player.curTeam == Team::Hider;
  eng::Vector3 want;
  bool move = false;

  if (hider) {
    float seekerDist = 0;
    BaseCharacterControllerTolvik* seeker = NearestSeeker(gm, pos, &seekerDist);
    const Goal goal = HiderGoal(gm, pos);
    const bool inDanger = seekerDist < tune_.dangerRadius;
    // Disguised for the whole hunt: a seeker tells a still disguised hider from furniture
    // only by smashing it, and one on the move is seen either way.
    if (player.form != HiderFormTolvik::Object) out.buttons |= Disguise;
    if (seeker && seekerDist > tune_.freezeRadius && seekerDist < tune_.dangerRadius) {
      // Out of its sight but close: get away, toward the goal when that leads away.
      const eng::Vector3 away = Flat(pos - seeker->transform()->position()).normalized();
      const bool goalAway = goal.has && eng::Vector3::Dot(Flat(goal.at - pos).normalized(), away) > 0.2f;
      want = Steer(world, pos, goalAway ? goal.at : pos + away * 6.0f, dt);
      move = true;
      if (!speedUsed_) {
        out.buttons |= SpeedBooster;
        speedUsed_ = true;
      }
    } else if (goal.has && seekerDist >= tune_.dangerRadius) {
      want = Steer(world, pos, goal.at, dt);
      move = true;
      if (inDanger && !speedUsed_) {
        out.buttons |= SpeedBooster;
        speedUsed_ = true;
      }
    }
  } else {
    BaseCharacterControllerTolvik* target = nullptr;
    const Goal goal = SeekerGoal(world, player, gm, pos, &target);
    searchTime_ += dt;
    unseenFor_ = target ? 0 : unseenFor_ + dt;
    if (unseenFor_ > tune_.showHiderAfter) {
      out.buttons |= ShowHiderBooster;
      unseenFor_ = 0;
    }
    const float reach = player.attackRange * PlayerControllerTolvik::HitRangeFactor * tune_.reachFactor * 0.8f;
    if (target && FlatDistance(target->transform()->position(), pos) <= reach) {
      if (!player.isAttack) out.buttons |= Attack;
      want = Flat(target->transform()->position() - pos).normalized();
      move = want.magnitude() > 0 && FlatDistance(target->transform()->position(), pos) > 0.6f;
    } else if (goal.has) {
      if (!target && hasSearchSpot_ && FlatDistance(searchSpot_, pos) < 2.0f && !player.isAttack &&
          random_.Range(0.0f, 1.0f) < tune_.smashChance * dt * 4)
        out.buttons |= Attack;
      want = Steer(world, pos, goal.at, dt);
      move = true;
    }
  }

  // Stuck: pushing without getting anywhere. Jump and step aside for a moment.
  if (sidestepLeft_ > 0) {
    sidestepLeft_ -= dt;
    want = sidestepDir_;
    move = true;
  } else if (move) {
    stuckTimer_ += dt;
    if (stuckTimer_ >= tune_.stuckSeconds) {
      if (FlatDistance(pos, lastCheckPos_) < 0.5f) {
        out.buttons |= Jump;
        const float side = random_.Range(0, 2) == 0 ? 90.0f : -90.0f;
        sidestepDir_ = eng::Quaternion::AngleAxis(side, eng::Vector3::up()) * want;
        sidestepLeft_ = 0.5f;
        path_.corners.clear();
        repathIn_ = 0;
        hasSearchSpot_ = hasSearchSpot_ && random_.Range(0, 2) == 0;
      }
      stuckTimer_ = 0;
      lastCheckPos_ = pos;
    }
  } else {
    stuckTimer_ = 0;
    lastCheckPos_ = pos;
  }

  if (move && want.magnitude() > 0) {
    const eng::Vector3 pivot = player.camFollowTarget ? player.camFollowTarget->forward() : eng::Vector3::forward();
    const eng::Vector2 pad = PadFor(pivot, want);
    out.padX = pad.x;
    out.padY = pad.y;
    // Turn the camera toward the walk, as a thumb on the drag area would.
    auto* cam = dynamic_cast<CameraControllerTolvik*>(gm.camController);
    if (cam && cam->rotateSpeed > 0) {
      // Measured from where the drag has already sent the pivot, not from where it is
      // easing now, so the drag stops once enough has been given.
      float yaw = std::atan2(want.x, want.z) * eng::Mathf::Rad2Deg - cam->targetAngle.y;
      yaw = std::remainder(yaw, 360.0f);
      const float step = std::clamp(yaw, -tune_.turnSpeed * dt, tune_.turnSpeed * dt);
      if (std::fabs(yaw) > 5.0f) out.dragX = step / cam->rotateSpeed;
    }
  }
  if (!buttonsShown) {
    // Nothing was pressed after all: the once-a-match booster is still to come.
    if (out.buttons & SpeedBooster) speedUsed_ = false;
    out.buttons = 0;
  }
  return out;
}

}  // namespace autoplay
