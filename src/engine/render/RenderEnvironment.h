#pragma once
// Scene-authored look: when enabled it applies its ambient, fog and sky to the renderer's
// settings. Fields mirror RenderSettings ("fogMode": "Linear" | "Exponential" |
// "ExponentialSquared" | "Off", "skyMode": "Gradient" | "CubeMap" | "None",
// "skyCubeMap": [six texture paths +X -X +Y -Y +Z -Z]).
#include "engine/core/Behaviour.h"
#include "engine/render/RenderSettings.h"

namespace eng {

class RenderEnvironment : public Behaviour {
 public:
  RenderSettings settings;
  void OnEnable() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

}  // namespace eng
