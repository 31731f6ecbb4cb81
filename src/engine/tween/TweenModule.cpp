/*
 * Creates the world's tween manager, publishes it as a service and steps it from a system in the
 * tween phase.
 */
#include "engine/tween/TweenModule.h"

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace eng {

void RegisterTweenModule(World& world) {
  // A repeated call keeps the existing manager; a second system would otherwise be added.
  if (world.GetService<TweenManager>()) return;
  TweenManager* tm = world.Own(std::make_unique<TweenManager>(&world));
  world.SetService<TweenManager>(tm);
  world.AddSystem(Phase::Tween, "tweens", [tm](World& w) {
    tm->Update(w.time().deltaTime, w.time().unscaledDeltaTime);
  });
}

TweenManager& Tweens(const World& world) {
  TweenManager* tm = world.GetService<TweenManager>();
  if (!tm) throw std::logic_error("the tween module is not registered in this world");
  return *tm;
}

}  // namespace eng
