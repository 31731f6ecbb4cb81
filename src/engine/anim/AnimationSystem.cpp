/*
 * Keeps a duplicate-free list of animators and advances each by scaled or real frame time, holding
 * slots in place during the walk so indices stay valid.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace eng {

void AnimationSystem::Add(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  // Erasing here would shift later animators down a slot and make the loop in Update skip one;
  // Update sweeps the nulls out once the walk is over.
  if (stepping_) *it = nullptr;
  else animators_.erase(it);
}

size_t AnimationSystem::count() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::Update(float dt, float udt) {
  stepping_ = true;
  // By index: event handlers may enable animators (appended, they start next frame) or
  // disable them (nulled).
  size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->Advance(a->unscaledTime ? udt : dt);
  stepping_ = false;
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

}  // namespace eng
