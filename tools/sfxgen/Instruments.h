#pragma once
// Instruments the clips are played on.
#include <vector>

#include "Synth.h"

namespace sfx {

// Plucked string: decaying harmonics, the upper ones dying first.
inline std::vector<double> Pluck(double hz, double seconds, double bright = 1.0) {
  return Render(seconds, [=](double t, size_t) {
    double v = 0;
    for (int k = 1; k <= 6; ++k) v += Sine(hz * k * t) / std::pow(k, 1.6 - 0.4 * bright) * Decay(t, seconds / (0.6 + 0.5 * k));
    double attack = std::min(1.0, t / 0.003);
    return v * 0.5 * attack;
  });
}

// Bell / chime: a few inharmonic partials.
inline std::vector<double> Bell(double hz, double seconds) {
  static const double ratio[] = {1.0, 2.0, 2.76, 5.4};
  static const double amp[] = {1.0, 0.35, 0.4, 0.15};
  return Render(seconds, [=](double t, size_t) {
    double v = 0;
    for (int k = 0; k < 4; ++k) v += amp[k] * Sine(hz * ratio[k] * t) * Decay(t, seconds / (1 + k * 0.8));
    return v * 0.45 * std::min(1.0, t / 0.002);
  });
}

// A soft lead (rounded square, a touch of vibrato after the attack).
inline std::vector<double> Lead(double hz, double hold, Adsr env = {0.01, 0.12, 0.6, 0.12}, double vibrato = 0.0) {
  double ph = 0;
  LowPass lp;
  return Render(env.Length(hold), [=](double t, size_t) mutable {
    double vib = 1.0 + vibrato * std::min(1.0, t / 0.25) * std::sin(2 * kPi * 5.5 * t);
    ph += hz * vib / kRate;
    return lp.Run(SoftSquare(ph) * 0.45 + SoftTri(ph) * 0.3, 3500) * env.At(t, hold);
  });
}

// Brass: a saw whose brightness follows its envelope.
inline std::vector<double> Brass(double hz, double hold, double vibrato = 0.0, double wah = 0.0) {
  Adsr env{0.03, 0.15, 0.75, 0.15};
  double ph = 0;
  Svf f;
  return Render(env.Length(hold), [=](double t, size_t) mutable {
    double vib = 1.0 + vibrato * std::min(1.0, t / 0.3) * std::sin(2 * kPi * 5.0 * t);
    ph += hz * vib / kRate;
    double e = env.At(t, hold);
    double cutoff = 400 + 2600 * e + wah * 1200 * std::sin(2 * kPi * 2.5 * t);
    return f.Run(SoftSaw(ph), std::max(200.0, cutoff), 1.2).low * e * 0.6;
  });
}

// Warm pad: two detuned saws, slow attack, low-passed.
inline std::vector<double> Pad(double hz, double hold) {
  Adsr env{0.35, 0.4, 0.8, 0.6};
  double p1 = 0, p2 = 0.37;
  LowPass a, b;
  return Render(env.Length(hold), [=](double t, size_t) mutable {
    p1 += hz * 1.004 / kRate;
    p2 += hz * 0.996 / kRate;
    double v = SoftSaw(p1) + SoftSaw(p2);
    return b.Run(a.Run(v, 1400), 1400) * env.At(t, hold) * 0.25;
  });
}

// Kick drum: a sine falling in pitch.
inline std::vector<double> Kick(double seconds = 0.3, double from = 150, double to = 45) {
  double ph = 0;
  return Render(seconds, [=](double t, size_t) mutable {
    double hz = to + (from - to) * std::exp(-t * 30);
    ph += hz / kRate;
    return Sine(ph) * Decay(t, seconds) * std::min(1.0, t / 0.001);
  });
}

// Closed hi-hat / shaker: short bright noise.
inline std::vector<double> Hat(double seconds = 0.06, uint32_t seed = 7, double cutoff = 7000) {
  Noise n(seed);
  Svf f;
  return Render(seconds, [=](double t, size_t) mutable { return f.Run(n.Next(), cutoff).high * Decay(t, seconds) * 0.5; });
}

// Snare / clap: noise through a band, with a little body.
inline std::vector<double> Snare(double seconds = 0.18, uint32_t seed = 11) {
  Noise n(seed);
  Svf f;
  return Render(seconds, [=](double t, size_t) mutable {
    double noise = f.Run(n.Next(), 2200, 0.9).band * Decay(t, seconds * 0.8);
    double body = Sine(190 * t) * Decay(t, 0.06);
    return noise * 0.9 + body * 0.4;
  });
}

// Noise band swept from one cutoff to another (whooshes and puffs).
inline std::vector<double> Sweep(double seconds, double fromHz, double toHz, double q, uint32_t seed, Adsr env) {
  Noise n(seed);
  Svf f;
  LowPass soften1, soften2;  // the band's upper skirt would still hiss
  return Render(env.Length(seconds), [=](double t, size_t) mutable {
    double k = std::min(1.0, t / seconds);
    double hz = fromHz * std::pow(toHz / fromHz, k);
    double band = f.Run(n.Next(), hz, q).band;
    return soften2.Run(soften1.Run(band, hz * 2.5), hz * 2.5) * env.At(t, seconds);
  });
}

inline void Mix(std::vector<double>& into, const std::vector<double>& s, double at, double gain = 1.0) {
  size_t start = static_cast<size_t>(std::max(0.0, at) * kRate);
  if (into.size() < start + s.size()) into.resize(start + s.size(), 0.0);
  for (size_t i = 0; i < s.size(); ++i) into[start + i] += s[i] * gain;
}

}  // namespace sfx
