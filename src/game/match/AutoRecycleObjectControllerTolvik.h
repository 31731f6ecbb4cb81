#pragma once
// A pooled object that goes back to the pool by itself `recycleTime` seconds (game time)
// after each time it is handed out.
#include "game/match/PoolableObjectControllerTolvik.h"

class AutoRecycleObjectControllerTolvik : public PoolableObjectControllerTolvik {
 public:
  float recycleTime = 1.0f;

  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
