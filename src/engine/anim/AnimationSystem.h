#pragma once
// Steps every enabled Animator once per frame in Phase::Animation.
#include <cstddef>
#include <vector>

namespace eng {

class Animator;

class AnimationSystem {
 public:
  void Update(float deltaTime, float unscaledDeltaTime);
  void Add(Animator* a);
  void Remove(Animator* a);
  size_t count() const;

 private:
  std::vector<Animator*> animators_;  // null: removed while stepping
  bool stepping_ = false;
};

}  // namespace eng
