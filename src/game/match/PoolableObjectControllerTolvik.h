#pragma once
// Base of every object the pool lends out: characters, room objects, models, pickups,
// gates, effects and after-images. An instance is idle exactly when it is inactive.
#include "engine/core/Behaviour.h"

class PoolableObjectControllerTolvik : public eng::Behaviour {
 public:
  // Back to the pool: inactive, parked under the pool manager at local position zero.
  // Does nothing on an instance that is already idle. Overrides end by calling this.
  virtual void TurnOffObject();
};
