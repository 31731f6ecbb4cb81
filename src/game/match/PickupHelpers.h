#pragma once
// What the collectible items, the gates and the heart pickup share: finding the hider
// interface of whatever touched them, whether their tutorial marker shows, the burst they
// leave behind when taken, and reading their effect lists.
#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
class JsonNode;
class LoadContext;
class ParticleSystem;
}  // namespace eng
class IBaseHiderControllerTolvik;

namespace pickup {

// The hider interface on `go` (player or bot), or null: seekers, room objects and walls
// have none.
IBaseHiderControllerTolvik* HiderOf(eng::GameObject* go);
// Item and gate markers: asked for, the player is a hider and the tutorial is still at
// the seeker match or earlier.
bool ShowsItemMarker(bool turnOnTutorial);
// The heart marker: the player is a hider and the tutorial is at its heart step.
bool ShowsHeartMarker();
// A burst effect from the pool at `at`, every particle system in it played.
void PlayBurst(eng::Vector3 at);
// Plays each non-null effect of `effects` listed by `which`.
void Play(const std::vector<eng::ParticleSystem*>& effects, std::initializer_list<size_t> which);
// Plays every non-null effect of `effects`.
void PlayAll(const std::vector<eng::ParticleSystem*>& effects);
// "effect": [object paths, each with a ParticleSystem].
std::vector<eng::ParticleSystem*> ReadEffects(const eng::JsonNode& fields, eng::LoadContext& ctx);

}  // namespace pickup
