/*
 * Connects animation to a world: the system updated in the animation phase, the loaders for clips
 * and controllers, and the Animator component. Both loaders parse JSON fetched through the same
 * resources and pass the path on as the name.
 */
#include "engine/anim/AnimationModule.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"

namespace eng {

void RegisterAnimationModule(World& world) {
  // The service doubles as the mark that this has run, so a second call adds no second update per
  // frame.
  if (world.GetService<AnimationSystem>()) return;
  AnimationSystem* sys = world.Own(std::make_unique<AnimationSystem>());
  world.SetService<AnimationSystem>(sys);
  world.AddSystem(Phase::Animation, "animation",
                  [sys](World& w) { sys->Update(w.time().deltaTime, w.time().unscaledDeltaTime); });
  Resources& res = world.resources();
  res.RegisterLoader<AnimationClip>([](Resources& r, const std::string& path) {
    return AnimationClip::FromJson(r.LoadJson(path)->root(), path);
  });
  res.RegisterLoader<AnimatorController>([](Resources& r, const std::string& path) {
    return AnimatorController::FromJson(r.LoadJson(path)->root(), r, path);
  });
  world.registry().Register<Animator>();
}

}  // namespace eng
