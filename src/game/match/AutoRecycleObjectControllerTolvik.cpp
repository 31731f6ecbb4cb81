#include "game/match/AutoRecycleObjectControllerTolvik.h"

#include "engine/core/Json.h"

namespace {
constexpr const char* kRecycleCall = "TurnOffObject";
}

void AutoRecycleObjectControllerTolvik::OnEnable() {
  // Delayed calls outlive a deactivation; a timer left from the previous loan must not cut
  // this one short, so only the call scheduled now may turn the object off.
  CancelInvoke(kRecycleCall);
  Invoke(kRecycleCall, recycleTime, [this] { TurnOffObject(); });
}

void AutoRecycleObjectControllerTolvik::OnDisable() { CancelInvoke(kRecycleCall); }

void AutoRecycleObjectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  recycleTime = f.GetFloat("recycleTime", recycleTime);
}
