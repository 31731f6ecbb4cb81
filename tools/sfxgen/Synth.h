#pragma once
// Small building blocks for the sound generator: oscillators, envelopes, filters and a
// track buffer that can wrap (for seamless music loops). Everything is deterministic.
#include <cmath>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Deterministic white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : s_(seed ? seed : 1) {}
  double Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return (s_ / 4294967295.0) * 2.0 - 1.0;
  }

 private:
  uint32_t s_;
};

// Attack, decay, sustain level, release; `hold` is how long the key is down.
struct Adsr {
  double a = 0.005, d = 0.1, s = 0.7, r = 0.1;
  double At(double t, double hold) const {
    if (t < 0) return 0;
    double v;
    if (t < a) v = t / a;
    else if (t < a + d) v = 1.0 - (1.0 - s) * ((t - a) / d);
    else v = s;
    if (t > hold) {
      double rt = t - hold;
      double atHold = At(hold, hold + 1);
      v = rt >= r ? 0 : atHold * (1.0 - rt / r);
    }
    return v;
  }
  double Length(double hold) const { return hold + r; }
};

// Exponential decay to about -60 dB after `t60` seconds.
inline double Decay(double t, double t60) { return t < 0 ? 0 : std::exp(-6.9 * t / t60); }

// Oscillator shapes on a phase in cycles.
inline double Sine(double ph) { return std::sin(2 * kPi * ph); }
inline double Tri(double ph) {
  double f = ph - std::floor(ph);
  return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
}
inline double Saw(double ph) {
  double f = ph - std::floor(ph);
  return 2 * f - 1;
}
inline double Square(double ph, double duty = 0.5) {
  double f = ph - std::floor(ph);
  return f < duty ? 1 : -1;
}
// A few harmonics of a square: softer than the naive one, no aliasing hiss.
inline double SoftSquare(double ph) { return Sine(ph) + Sine(3 * ph) / 3 + Sine(5 * ph) / 5 + Sine(7 * ph) / 7; }
// Triangle from its first odd harmonics.
inline double SoftTri(double ph) { return (Sine(ph) - Sine(3 * ph) / 9 + Sine(5 * ph) / 25) * 0.81; }
inline double SoftSaw(double ph) {
  double v = 0;
  for (int k = 1; k <= 8; ++k) v += Sine(k * ph) / k * (k % 2 ? 1 : -1);
  return v * 0.6;
}

// One-pole low-pass.
class LowPass {
 public:
  double Run(double x, double cutoffHz) {
    double a = 1.0 - std::exp(-2 * kPi * cutoffHz / kRate);
    y_ += a * (x - y_);
    return y_;
  }

 private:
  double y_ = 0;
};

// State-variable filter: low, band and high outputs of one input.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Run(double x, double cutoffHz, double q = 0.7) {
    double damp = 1.0 / q;
    // This filter blows up when f^2 + 2 damp f reaches 4; stay under that.
    double fMax = (-damp + std::sqrt(damp * damp + 4.0)) * 0.95;
    double f = std::min(2 * std::sin(kPi * std::min(cutoffHz, kRate * 0.45) / kRate), fMax);
    double high = x - low_ - damp * band_;
    band_ += f * high;
    low_ += f * band_;
    return {low_, band_, high};
  }

 private:
  double low_ = 0, band_ = 0;
};

// A mono track. Add() mixes in at a time; with `wrap` whatever runs past the end comes in
// again at the start, so a loop has no seam.
class Track {
 public:
  Track(double seconds, bool wrap = false)
      : buf_(static_cast<size_t>(std::llround(seconds * kRate)), 0.0), wrap_(wrap) {}
  size_t size() const { return buf_.size(); }
  double seconds() const { return static_cast<double>(buf_.size()) / kRate; }
  void Add(double t, const std::vector<double>& s, double gain = 1.0) {
    long start = std::lround(t * kRate);
    for (size_t i = 0; i < s.size(); ++i) {
      long k = start + static_cast<long>(i);
      if (wrap_) {
        long n = static_cast<long>(buf_.size());
        k = ((k % n) + n) % n;
      } else if (k < 0 || k >= static_cast<long>(buf_.size())) {
        continue;
      }
      buf_[static_cast<size_t>(k)] += s[i] * gain;
    }
  }
  std::vector<double>& data() { return buf_; }

 private:
  std::vector<double> buf_;
  bool wrap_;
};

// Renders `seconds` of fn(t, i) into samples.
template <class F>
std::vector<double> Render(double seconds, F fn) {
  std::vector<double> out(static_cast<size_t>(std::llround(seconds * kRate)));
  for (size_t i = 0; i < out.size(); ++i) out[i] = fn(static_cast<double>(i) / kRate, i);
  return out;
}

}  // namespace sfx
