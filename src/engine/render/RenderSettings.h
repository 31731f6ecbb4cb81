#pragma once
// Scene-wide look: hemispheric ambient, fog and sky. Changes take effect on the next frame,
// so fog can be switched at run time.
#include <memory>

#include "engine/core/Math.h"

namespace eng {

struct CubeMap;

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };
enum class SkyMode { Gradient, CubeMap, None };

struct RenderSettings {
  // Ambient light from above, at the horizon and from below, blended by the normal.
  Color ambientSky{0.62f, 0.70f, 0.82f, 1};
  Color ambientEquator{0.52f, 0.52f, 0.52f, 1};
  Color ambientGround{0.36f, 0.32f, 0.30f, 1};
  float ambientIntensity = 1.0f;

  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.78f, 0.86f, 0.93f, 1};
  float fogStartDistance = 25.0f;
  float fogEndDistance = 120.0f;
  float fogDensity = 0.015f;

  SkyMode skyMode = SkyMode::Gradient;
  Color skyTop{0.30f, 0.55f, 0.90f, 1};
  Color skyHorizon{0.80f, 0.88f, 0.95f, 1};
  Color skyGround{0.55f, 0.57f, 0.60f, 1};
  float skyExponent = 5.0f;   // how fast the top colour takes over above the horizon (≥ 1)
  float sunSize = 0.04f;      // radius of the sun disc, radians; 0 hides it
  float sunGlow = 0.35f;
  std::shared_ptr<CubeMap> skyCubeMap;

  // Frames whose light has no Light component use this one.
  Vector3 fallbackLightDirection{0.35f, -0.8f, 0.45f};
};

}  // namespace eng
