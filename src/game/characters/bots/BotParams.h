#pragma once
// Small helpers both bots use: the loose set-up parameters and their effects by index.
#include <any>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "game/characters/ModelParams.h"

namespace bots {

// Integer parameter i of a set-up call; `fallback` when it is missing or not an int.
inline int IntParam(const ModelParams& p, size_t i, int fallback = 0) {
  if (i >= p.size()) return fallback;
  if (auto* v = std::any_cast<int>(&p[i])) return *v;
  return fallback;
}

inline void PlayEffect(const std::vector<eng::ParticleSystem*>& effect, size_t i) {
  if (i < effect.size() && effect[i]) effect[i]->Play();
}

}  // namespace bots
