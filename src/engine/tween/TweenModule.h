#pragma once
// Adds the tween manager to a world: a service stepped in Phase::Tween.
namespace eng {

class World;
class TweenManager;

void RegisterTweenModule(World& world);
// The world's tween manager (throws std::logic_error when the module was not added).
TweenManager& Tweens(const World& world);

}  // namespace eng
