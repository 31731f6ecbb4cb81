/*
 * Turns a target a little each frame and moves it along a sine wave around the local position it
 * had at Start.
 */
#include "game/match/ItemSpinTolvik.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

void ItemSpinTolvik::Start() {
  if (!target) target = transform();
  rest_ = target->localPosition();
}

void ItemSpinTolvik::Update() {
  const float dt = world().time().deltaTime;
  if (degreesPerSecond != 0)
    target->SetLocalRotation(eng::Quaternion::Euler({0, degreesPerSecond * dt, 0}) * target->localRotation());
  if (bobHeight != 0 && bobPeriod > 0) {
    // With a period of 1.6 s, 0.4 s bring the phase to 0.25, where the sine is 1 and the target
    // stands bobHeight above rest. The wrap at 1 keeps the phase small.
    phase_ = std::fmod(phase_ + dt / bobPeriod, 1.0f);
    target->SetLocalPosition(rest_ + eng::Vector3{0, bobHeight * std::sin(phase_ * 2 * eng::Mathf::PI), 0});
  }
}

void ItemSpinTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("target")) target = ctx.ResolveObject(f["target"])->transform();
  degreesPerSecond = f.GetFloat("degreesPerSecond", degreesPerSecond);
  bobHeight = f.GetFloat("bobHeight", bobHeight);
  bobPeriod = f.GetFloat("bobPeriod", bobPeriod);
}
