#pragma once
// Where the player's ears are: usually on the main camera. With several, the one enabled
// last hears; with none, the world origin facing +Z does.
#include "engine/core/Behaviour.h"

namespace eng {

class AudioListener : public Behaviour {
 public:
  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
