#pragma once
// GLSL sources in the common subset of GLSL 330 core and GLSL ES 3.00; the device puts the
// right #version line (and ES precision) in front.
namespace eng::shaders {

inline const char* kStandardVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uUVST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
  vec4 wp = uModel * vec4(aPos, 1.0);
  vWorldPos = wp.xyz;
  vNormal = uNormalMat * aNormal;
  vUV = aUV * uUVST.xy + uUVST.zw;
  vColor = aColor;
  gl_Position = uViewProj * wp;
}
)";

// Lighting is done in linear space on sRGB-authored colours, then encoded back.
// One source, compiled once per combination of the switches below that a frame uses (the
// device puts the #defines in front): a software rasteriser runs both sides of every branch
// for every pixel, so a switch tested at run time would cost what it turns off.
//   BASE_MAP   sample uBaseMap (else the base map is white and not read)
//   SCREEN     2D layer: the base colour as it is, no lighting, fog or colour conversion
//   LIT        hemispheric ambient plus one directional light (else unlit: albedo only)
//   SPECULAR   a highlight of uShininess (lit only)
//   EMISSION   adds uEmissionMap * uEmission
//   FOG_MODE   0 off, 1 linear, 2 exponential, 3 exponential squared
inline const char* kStandardFS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uBaseMap;
uniform sampler2D uEmissionMap;
uniform vec3 uEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform float uShininess;
layout(location = 0) out vec4 fragColor;

// Gamma 2 instead of 2.2: indistinguishable here and much cheaper on software rasterisers.
vec3 toLinear(vec3 c) { return c * c; }
vec3 toGamma(vec3 c) { return sqrt(max(c, vec3(0.0))); }

void main() {
#if BASE_MAP
  vec4 base = uColor * texture(uBaseMap, vUV) * vColor;
#else
  vec4 base = uColor * vColor;
#endif
#if SCREEN
  fragColor = base;
#else
  vec3 albedo = toLinear(base.rgb);
#if LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float up = n.y;
  vec3 amb = uAmbEquator * (1.0 - abs(up)) + uAmbSky * max(up, 0.0) + uAmbGround * max(-up, 0.0);
  vec3 l = -uLightDir;
  float ndl = max(dot(n, l), 0.0);
  vec3 col = albedo * (amb + uLightColor * ndl);
#if SPECULAR
  vec3 v = normalize(uCamPos - vWorldPos);
  vec3 h = normalize(l + v);
  float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uShininess)) * uShininess;
  col += uLightColor * specular * 0.5;
#endif
#else
  vec3 col = albedo;
#endif
#if EMISSION
  col += toLinear(texture(uEmissionMap, vUV).rgb) * uEmission;
#endif
#if FOG_MODE > 0
  float d = length(vWorldPos - uCamPos);
#if FOG_MODE == 1
  float f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
#elif FOG_MODE == 2
  float f = exp(-uFogParams.z * d);
#else
  float f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
#endif
  col = mix(toLinear(uFogColor), col, f);
#endif
  fragColor = vec4(toGamma(col), base.a);
#endif
}
)";

inline const char* kSkyVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
  // The far point under each corner: it is linear in the screen position, so the rasteriser
  // interpolates it exactly and the fragment shader needs no matrix.
  vFar = uInvViewProj * vec4(aPos.xy, 1.0, 1.0);
  // On the far plane: drawn after opaque geometry, only where nothing else is.
  gl_Position = vec4(aPos.xy, 1.0, 1.0);
}
)";

// SKY_CUBE: the cube map (else the gradient with its sun), one program each.
inline const char* kSkyFS = R"(
in vec4 vFar;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uExponent;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform float uSunGlow;
uniform samplerCube uCube;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w);
  vec3 col;
#if SKY_CUBE
  col = texture(uCube, dir).rgb;
#else
  {
    float y = dir.y;
    // Above the horizon 1-(1-y)^k: the top colour takes over quickly but without a crease
    // at the horizon; below it the ground colour comes in over (6|y|)^0.7. One pow serves
    // both sides (a software rasteriser would run both).
    bool above = y >= 0.0;
    float k = pow(above ? 1.0 - y : min(-y * 6.0, 1.0), above ? uExponent : 0.7);
    col = above ? mix(uHorizon, uTop, 1.0 - k) : mix(uHorizon, uGround, k);
    float s = max(dot(dir, uSunDir), 0.0);
    float a = acos(min(s, 1.0));
    float disc = 1.0 - smoothstep(uSunSize * 0.8, uSunSize, a);
    float s4 = (s * s) * (s * s);
    float glow = s4 * s4 * s4 * uSunGlow;  // s^12
    col += uSunColor * (disc + glow) * step(0.0, y + 0.02);
  }
#endif
  fragColor = vec4(col, 1.0);
}
)";

}  // namespace eng::shaders
