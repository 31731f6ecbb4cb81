/*
 * Runs a particle effect on the CPU: spawns particles from a shape, then ages, moves, resizes and
 * recolours them each step. The component is registered with the Graphics service while enabled,
 * if the world has one. Simulate emits before it integrates, so new particles already move in the
 * step that spawns them. Stopping ends automatic emission, while live particles run out their
 * lifetime unless cleared.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {
// Effects draw from their own generator so they never shift the game's seeded sequence.
std::minstd_rand& EffectRng() {
  // One fixed-seed generator serves all effects, so what one effect draws depends on the draws of
  // the others.
  static std::minstd_rand rng(12345);
  return rng;
}
float Rand01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(EffectRng()); }
float RandRange(float a, float b) { return a + (b - a) * Rand01(); }

// Goes round the colour wheel for h from 0 to 1, with each channel lifted into 0.25..1 to soften
// it. h = 0 gives (1, 0.25, 0.25).
Color HueColor(float h) {
  float r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
  return {0.25f + 0.75f * Mathf::Clamp01(r), 0.25f + 0.75f * Mathf::Clamp01(g), 0.25f + 0.75f * Mathf::Clamp01(b), 1};
}
}  // namespace

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  if (auto g = world().GetService<Graphics>()) g->Add(this);
}
void ParticleSystem::OnDisable() {
  if (auto g = world().GetService<Graphics>()) g->Remove(this);
}

// Restarts the cycle and re-arms the burst, but keeps particles that are still alive.
void ParticleSystem::Play() {
  playing_ = true;
  cycleTime_ = 0;
  emitAccumulator_ = 0;
  burstDone_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

// Requests beyond maxParticles are dropped, not queued. Spawn itself does not check the limit.
void ParticleSystem::Emit(int n) {
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  Particle p;
  Vector3 dir, pos;
  switch (shape) {
    case ParticleShape::Sphere: {
      Vector3 v{RandRange(-1, 1), RandRange(-1, 1), RandRange(-1, 1)};
      // A draw too close to zero has no usable direction, so it falls back to up.
      dir = v.sqrMagnitude() > 1e-6f ? v.normalized() : Vector3::up();
      pos = dir * (shapeRadius * Rand01());
      break;
    }
    case ParticleShape::Cone: {
      // coneAngle is measured from the +Y axis. The square root spreads directions evenly over the
      // disc instead of crowding the axis: a quarter of the draws fall within half the angle.
      float a = coneAngle * Mathf::Deg2Rad * std::sqrt(Rand01());
      float phi = 2 * Mathf::PI * Rand01();
      dir = {std::sin(a) * std::cos(phi), std::cos(a), std::sin(a) * std::sin(phi)};
      float rr = shapeRadius * std::sqrt(Rand01());
      pos = {rr * std::cos(phi), 0, rr * std::sin(phi)};
      break;
    }
    case ParticleShape::Box:
      pos = {RandRange(-0.5f, 0.5f) * boxSize.x, RandRange(-0.5f, 0.5f) * boxSize.y, RandRange(-0.5f, 0.5f) * boxSize.z};
      dir = Vector3::up();
      break;
  }
  p.velocity = dir * RandRange(startSpeedMin, startSpeedMax);
  p.position = pos;
  // Converted once at spawn, so world-space particles stay behind when the emitter moves;
  // otherwise they remain in its local frame.
  if (worldSpace) {
    Transform* t = transform();
    p.position = t->TransformPoint(pos);
    p.velocity = t->TransformDirection(p.velocity);
  }
  p.age = 0;
  // The floor keeps the age / lifetime division in Simulate away from zero.
  p.lifetime = std::max(RandRange(startLifetimeMin, startLifetimeMax), 0.01f);
  p.startSize = p.size = RandRange(startSizeMin, startSizeMax);
  p.baseColor = p.color = randomHue ? HueColor(Rand01()) * Color{1, 1, 1, startColor.a} : startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (!isActiveAndEnabled() || dt <= 0) return;
  if (playing_) {
    if (!burstDone_ && burstCount > 0) Emit(burstCount);
    burstDone_ = true;
    // The fraction carries over: rate 10 with steps of 0.25 emits 2, keeps 0.5, then emits 3.
    emitAccumulator_ += rateOverTime * dt;
    int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(n);
    Emit(n);
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
      if (looping) {
        // Subtracting keeps the overshoot: 1.25 into a duration of 1 restarts at 0.25. The burst
        // fires on the next call.
        cycleTime_ -= duration;
        burstDone_ = false;
      } else {
        playing_ = false;
      }
    }
  }
  Vector3 g{0, -gravity, 0};
  // Local particles need world down expressed in the emitter's frame, or they would fall sideways
  // when it is tilted.
  if (!worldSpace) g = transform()->InverseTransformDirection(g);
  // Clamped so that strong drag stops a particle instead of reversing it: drag 5 at a step of 0.25
  // would give -0.25.
  float keep = std::max(0.0f, 1.0f - drag * dt);
  size_t out = 0;
  // Compacts in place: out never passes i, so survivors slide over expired particles and keep
  // their order.
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    float t = p.age / p.lifetime;
    // Size and colour are worked out from the spawn values each step, so nothing compounds.
    // endColor multiplies the base colour, so white leaves it unchanged.
    p.size = p.startSize * Mathf::LerpUnclamped(1.0f, endSizeFactor, t);
    p.color = p.baseColor * Color::Lerp(Color::white(), endColor, t);
    particles_[out++] = p;
  }
  particles_.resize(out);
}

// Current values serve as the fallbacks, so an absent key leaves its setting alone. Ranges are
// read as a pair, minimum then maximum.
void ParticleSystem::Deserialize(const JsonNode& f, LoadContext& ctx) {
  duration = f.GetFloat("duration", duration);
  looping = f.GetBool("looping", looping);
  playOnAwake = f.GetBool("playOnAwake", playOnAwake);
  Vector2 v = f.GetVector2("startLifetime", {startLifetimeMin, startLifetimeMax});
  startLifetimeMin = v.x, startLifetimeMax = v.y;
  v = f.GetVector2("startSpeed", {startSpeedMin, startSpeedMax});
  startSpeedMin = v.x, startSpeedMax = v.y;
  v = f.GetVector2("startSize", {startSizeMin, startSizeMax});
  startSizeMin = v.x, startSizeMax = v.y;
  endSizeFactor = f.GetFloat("endSizeFactor", endSizeFactor);
  startColor = f.GetColor("startColor", startColor);
  endColor = f.GetColor("endColor", endColor);
  randomHue = f.GetBool("randomHue", randomHue);
  gravity = f.GetFloat("gravity", gravity);
  drag = f.GetFloat("drag", drag);
  rateOverTime = f.GetFloat("rateOverTime", rateOverTime);
  burstCount = f.GetInt("burstCount", burstCount);
  maxParticles = f.GetInt("maxParticles", maxParticles);
  worldSpace = f.GetBool("worldSpace", worldSpace);
  additive = f.GetBool("additive", additive);
  std::string s = f.GetString("shape", "");
  if (s == "Sphere") shape = ParticleShape::Sphere;
  else if (s == "Cone") shape = ParticleShape::Cone;
  else if (s == "Box") shape = ParticleShape::Box;
  else if (!s.empty()) f["shape"].Fail("one of Sphere, Cone, Box");
  shapeRadius = f.GetFloat("shapeRadius", shapeRadius);
  coneAngle = f.GetFloat("coneAngle", coneAngle);
  boxSize = f.GetVector3("boxSize", boxSize);
  if (f.Has("texture")) {
    texture = ctx.resources().Load<Texture>(f["texture"].AsString());
    if (!texture) f["texture"].Fail("a texture resource path");
  }
  // Simulate relies on a positive duration to end or wrap a cycle. A maxParticles of 0 is accepted
  // and emits nothing.
  if (duration <= 0) f["duration"].Fail("a positive duration");
  if (maxParticles < 0) f["maxParticles"].Fail("a non-negative count");
}

}  // namespace eng
