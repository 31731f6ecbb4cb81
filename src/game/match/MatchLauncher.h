#pragma once
// Starts one match on a chosen map once the game is ready, with a fixed role. Made by
// StartMatchWhenReady; removes itself when the match has been started.
#include <optional>

#include "engine/core/Behaviour.h"
#include "game/characters/Team.h"

class MatchLauncher : public eng::Behaviour {
 public:
  int mapIndex = 0;
  std::optional<Team> role;

  void Start() override;

 private:
  eng::Routine Launch();
};
