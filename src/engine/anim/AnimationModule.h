#pragma once
// Adds animation to a world: the AnimationSystem service (Phase::Animation), loaders for
// AnimationClip and AnimatorController resources (JSON under Animations/), and the
// Animator component type.
namespace eng {

class World;

void RegisterAnimationModule(World& world);

}  // namespace eng
