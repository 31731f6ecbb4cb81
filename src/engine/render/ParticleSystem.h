#pragma once
// Camera-facing particles: bursts and continuous emission with lifetime, speed, size and
// colour over life, gravity, in world or local space. Simulated on the CPU each frame.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Texture;

enum class ParticleShape { Sphere, Cone, Box };

class ParticleSystem : public Behaviour {
 public:
  // Authored settings.
  float duration = 1.0f;            // length of one emission cycle, seconds
  bool looping = true;
  bool playOnAwake = true;
  float startLifetimeMin = 0.8f, startLifetimeMax = 1.2f;
  float startSpeedMin = 1.0f, startSpeedMax = 2.0f;
  float startSizeMin = 0.2f, startSizeMax = 0.3f;
  float endSizeFactor = 0.0f;       // size at the end of life, times the start size
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};       // colour at the end of life (alpha fades out)
  bool randomHue = false;           // confetti: each particle gets a bright random hue
  float gravity = 0.0f;             // world units per second² downwards
  float drag = 0.0f;                // fraction of speed lost per second
  float rateOverTime = 10.0f;       // particles per second while playing
  int burstCount = 0;               // emitted at the start of each cycle
  int maxParticles = 500;
  bool worldSpace = true;
  bool additive = false;
  ParticleShape shape = ParticleShape::Sphere;
  float shapeRadius = 0.1f;
  float coneAngle = 25.0f;          // degrees, around the transform's up
  Vector3 boxSize{1, 1, 1};
  std::shared_ptr<Texture> texture; // null: a soft round dot

  void Play();
  // Stops emitting; live particles finish unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits n particles now.
  void Emit(int n);
  bool isPlaying() const { return playing_; }
  // Playing, or still has live particles.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  // Advances the simulation (the renderer calls it once per frame with the frame's delta).
  void Simulate(float dt);

  struct Particle {
    Vector3 position, velocity;
    float age, lifetime;
    float startSize, size;    // size now follows startSize and endSizeFactor over life
    Color baseColor, color;   // colour now: baseColor tinted toward endColor over life
  };
  const std::vector<Particle>& particles() const { return particles_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 private:
  void Spawn();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float emitAccumulator_ = 0;
  bool burstDone_ = false;
};

}  // namespace eng
