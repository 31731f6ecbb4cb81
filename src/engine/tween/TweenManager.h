#pragma once
// Runs every tween of a world: a world service stepped once per frame in the tween phase
// (after Update and routines, before animation). A tween created during a frame, before
// the tween phase, takes its first step in that frame's phase with that frame's delta;
// one created by a tween's own callback starts in the next frame.
//
// Transform tweens link themselves to the transform; other tweens can be linked with
// SetLink(token) so a destroyed target is never touched.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"

namespace eng {

class Transform;
class World;

enum class RotateMode {
  Shortest,      // to the end rotation the shortest way
  Beyond360,     // interpolates Euler angles, so 0 → 720 turns twice
  LocalAxisAdd,  // turns by the amount about the local axes, on top of the current rotation
  WorldAxisAdd,  // the same about the world axes
};

class TweenManager {
 public:
  // With a world, a tween made while a behaviour's code runs is that behaviour's, and an
  // exception escaping a tween's step is the world's to report (see World::Guard); the
  // tween is dropped. Without one, it reaches the caller of Update.
  explicit TweenManager(World* world = nullptr) : world_(world) {}
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  ~TweenManager();

  // One frame: scaled tweens advance by deltaTime, unscaled ones by unscaledDeltaTime.
  void Update(float deltaTime, float unscaledDeltaTime);

  // Generic value tweens: from the getter's value (read at start) to `end`.
  Tween Float(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  Tween Vector2To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
  Tween Vector3To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
  Tween ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  // A colour's alpha alone.
  Tween Fade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration);
  // A plain value from `start` to `end`, handed to `setter` every step.
  Tween Value(float start, float end, float duration, std::function<void(float)> setter);
  template <class T>
  Tween To(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration) {
    return Add(std::make_shared<detail::ValueTweener<T>>(std::move(getter), std::move(setter), end), duration);
  }

  // Transform tweens (linked to the transform).
  Tween Move(Transform* t, Vector3 end, float duration);
  Tween MoveX(Transform* t, float end, float duration);
  Tween MoveY(Transform* t, float end, float duration);
  Tween MoveZ(Transform* t, float end, float duration);
  Tween LocalMove(Transform* t, Vector3 end, float duration);
  Tween LocalMoveX(Transform* t, float end, float duration);
  Tween LocalMoveY(Transform* t, float end, float duration);
  Tween LocalMoveZ(Transform* t, float end, float duration);
  Tween Scale(Transform* t, Vector3 end, float duration);
  Tween Scale(Transform* t, float end, float duration) { return Scale(t, Vector3{end, end, end}, duration); }
  // Euler degrees; for the *Add modes `euler` is the amount to turn by.
  Tween Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
  Tween LocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);

  // An empty sequence to fill.
  Sequence CreateSequence();
  // Calls `fn` after `delay` seconds (scaled unless SetUnscaled).
  Tween DelayedCall(float delay, std::function<void()> fn);

  // Kills every tween (with `complete`, finishing each first).
  void KillAll(bool complete = false);
  // Tweens the manager steps (sequence members are counted through their sequence).
  size_t ActiveCount() const;

  // Takes a prepared tween core (for module-specific tweens).
  Tween Add(std::shared_ptr<detail::TweenCore> core, float duration);

 private:
  std::vector<std::shared_ptr<detail::TweenCore>> active_;
  std::vector<std::shared_ptr<detail::TweenCore>> pending_;  // added while stepping
  World* world_ = nullptr;
  bool updating_ = false;
};

}  // namespace eng
