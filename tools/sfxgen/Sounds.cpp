// The game's sound effects and music, note by note.
#include "Sounds.h"

#include <array>

#include "Instruments.h"

namespace sfx {
namespace {

// ---- short effects -------------------------------------------------------------------

// A soft, round pop: a falling sine with a faint click on top.
std::vector<double> Button() {
  Noise n(3);
  Svf f;
  double ph = 0;
  return Render(0.11, [&](double t, size_t) {
    double hz = 850 + 650 * std::exp(-t * 60);
    ph += hz / kRate;
    double body = Sine(ph) * Decay(t, 0.08) * std::min(1.0, t / 0.0015);
    double click = f.Run(n.Next(), 3000, 0.8).band * Decay(t, 0.006);
    return body * 0.8 + click * 0.4;
  });
}

// Woodblock tick.
std::vector<double> Tick(double hz, double level) {
  Noise n(5);
  Svf f;
  return Render(0.16, [&](double t, size_t) {
    double tone = Sine(hz * t) * Decay(t, 0.07) + 0.4 * Sine(hz * 1.51 * t) * Decay(t, 0.04);
    double knock = f.Run(n.Next(), hz * 1.2, 2.0).band * Decay(t, 0.015);
    return (tone * 0.7 + knock * 0.6) * level * std::min(1.0, t / 0.0008);
  });
}

std::vector<double> CountdownTick() {
  auto out = Tick(1320, 1.0);
  Mix(out, Bell(2640, 0.12), 0.0, 0.25);
  return out;
}

// Ratchet click of a spinning wheel; looped it becomes a steady clatter.
std::vector<double> Spin() {
  Noise n(9);
  Svf f;
  std::vector<double> out = Render(0.075, [&](double t, size_t) {
    double click = f.Run(n.Next(), 3800, 1.5).band * Decay(t, 0.018);
    double tone = Sine(2100 * t) * Decay(t, 0.025);
    return (click * 0.9 + tone * 0.35) * std::min(1.0, t / 0.0008);
  });
  return out;
}

// Rising two-note chime.
std::vector<double> PickupTaken() {
  std::vector<double> out;
  Mix(out, Bell(MidiToHz(83), 0.25), 0.0, 0.8);   // B5
  Mix(out, Bell(MidiToHz(88), 0.45), 0.07, 1.0);  // E6
  Mix(out, Bell(MidiToHz(95), 0.3), 0.07, 0.2);   // sparkle an octave and a fifth up
  return out;
}

// A coin landing in the counter: two bright clinks.
std::vector<double> CoinArrive() {
  std::vector<double> out;
  Mix(out, Bell(MidiToHz(96), 0.18), 0.0, 0.7);   // C7
  Mix(out, Bell(MidiToHz(100), 0.3), 0.045, 0.9);  // E7
  Mix(out, Tick(3000, 0.3), 0.0);
  return out;
}

// Something falling (a slide whistle) and landing.
std::vector<double> PickupDrop() {
  double ph = 0;
  std::vector<double> out = Render(0.5, [&](double t, size_t) {
    double hz = 1700 * std::pow(400.0 / 1700.0, t / 0.5);
    ph += hz / kRate;
    double env = std::min(1.0, t / 0.03) * (1.0 - 0.4 * t / 0.5);
    return (Sine(ph) * 0.8 + Sine(2 * ph) * 0.12) * env * 0.55;
  });
  Mix(out, Kick(0.3, 130, 50), 0.48, 0.9);
  Mix(out, Sweep(0.05, 900, 300, 0.7, 21, {0.002, 0.05, 0.3, 0.08}), 0.48, 0.7);
  return out;
}

// A puff of smoke: a band of noise sweeping down, with a little pop in front.
std::vector<double> Disguise() {
  std::vector<double> out = Sweep(0.38, 3200, 450, 0.9, 17, {0.012, 0.1, 0.5, 0.15});
  double ph = 0;
  Mix(out, Render(0.09, [&](double t, size_t) {
        double hz = 300 + 900 * (t / 0.09);
        ph += hz / kRate;
        return Sine(ph) * Decay(t, 0.08) * 0.6;
      }),
      0.0);
  Mix(out, Bell(MidiToHz(91), 0.3), 0.05, 0.15);  // a hint of magic
  return out;
}

// A hammer landing: a heavy thump, a crack and a wooden knock.
std::vector<double> HammerHit(double from, double to, double knockHz, uint32_t seed) {
  std::vector<double> out = Kick(0.38, from, to);
  Mix(out, Sweep(0.04, 2600, 900, 0.6, seed, {0.0005, 0.03, 0.2, 0.04}), 0.0, 1.4);
  Noise n(seed + 1);
  Mix(out, Render(0.12, [&](double t, size_t) {
        return (Sine(knockHz * t) + 0.5 * Sine(knockHz * 2.3 * t)) * Decay(t, 0.09) * 0.5 + n.Next() * Decay(t, 0.01) * 0.3;
      }),
      0.002);
  return out;
}
std::vector<double> HammerHit1() { return HammerHit(150, 50, 420, 31); }
std::vector<double> HammerHit2() { return HammerHit(125, 42, 350, 41); }

// The knock-out: a smack and a cartoon "bonk" falling away.
std::vector<double> Kill() {
  std::vector<double> out = HammerHit(170, 55, 500, 51);
  double ph = 0;
  Mix(out, Render(0.42, [&](double t, size_t) {
        double hz = 720 * std::pow(160.0 / 720.0, t / 0.42);
        ph += hz / kRate;
        return (SoftSquare(ph) * 0.5 + Sine(ph) * 0.5) * Decay(t, 0.5) * std::min(1.0, t / 0.01) * 0.45;
      }),
      0.06);
  return out;
}

// Gentle "no": two soft notes stepping down.
std::vector<double> NoThanks() {
  std::vector<double> out;
  Mix(out, Lead(MidiToHz(76), 0.12, {0.02, 0.08, 0.6, 0.1}), 0.0, 0.8);  // E5
  Mix(out, Lead(MidiToHz(71), 0.2, {0.02, 0.1, 0.5, 0.18}), 0.16, 0.8);  // B4
  return out;
}

// ---- stings ----------------------------------------------------------------------------

// Bright major arpeggio up to a held chord.
std::vector<double> Win() {
  std::vector<double> out;
  const int arp[] = {72, 76, 79};  // C5 E5 G5
  for (int i = 0; i < 3; ++i) {
    Mix(out, Lead(MidiToHz(arp[i]), 0.09), i * 0.11, 0.8);
    Mix(out, Bell(MidiToHz(arp[i] + 12), 0.4), i * 0.11, 0.25);
  }
  Mix(out, Lead(MidiToHz(84), 0.75, {0.01, 0.15, 0.7, 0.35}, 0.006), 0.33, 0.9);  // C6
  for (int n : {60, 64, 67}) Mix(out, Pad(MidiToHz(n), 0.7), 0.33, 0.7);
  Mix(out, Bell(MidiToHz(96), 0.8), 0.33, 0.25);
  return out;
}

// Three falling notes and a long, wobbling last one.
std::vector<double> Lose() {
  std::vector<double> out;
  const int notes[] = {67, 66, 65};  // G4 F#4 F4
  for (int i = 0; i < 3; ++i) Mix(out, Brass(MidiToHz(notes[i]), 0.26, 0.0, 0.3), i * 0.36, 0.8);
  Mix(out, Brass(MidiToHz(64), 0.9, 0.02, 0.6), 1.08, 0.85);  // E4
  return out;
}

// A celebration burst: whoosh up, pop, then sparkles raining down.
std::vector<double> WinBurst() {
  std::vector<double> out = Sweep(0.25, 500, 5000, 1.2, 61, {0.2, 0.05, 0.6, 0.05});
  Mix(out, Kick(0.3, 200, 60), 0.27, 0.8);
  Mix(out, Sweep(0.12, 5000, 1500, 0.5, 62, {0.001, 0.1, 0.3, 0.15}), 0.27, 0.9);
  const int pent[] = {84, 86, 88, 91, 93, 96, 98, 100};
  Noise pick(63);
  for (int i = 0; i < 14; ++i) {
    double at = 0.3 + i * 0.065 + 0.02 * pick.Next();
    int note = pent[static_cast<int>((pick.Next() * 0.5 + 0.5) * 7.99)];
    Mix(out, Bell(MidiToHz(note), 0.35), at, 0.35 * (1.0 - i / 20.0));
  }
  return out;
}

// Fanfare: a brass triplet, a rise and a big chord with shimmer.
std::vector<double> Prize() {
  std::vector<double> out;
  const double b = 0.12;
  for (int i = 0; i < 3; ++i) Mix(out, Brass(MidiToHz(67), 0.07), i * b, 0.75);  // G4 G4 G4
  Mix(out, Brass(MidiToHz(72), 0.3), 3 * b, 0.85);                                // C5
  Mix(out, Brass(MidiToHz(76), 0.1), 3 * b + 0.36, 0.8);                          // E5
  Mix(out, Brass(MidiToHz(79), 0.1), 3 * b + 0.5, 0.8);                           // G5
  double chord = 3 * b + 0.66;
  for (int n : {72, 76, 79, 84}) Mix(out, Brass(MidiToHz(n), 1.0, 0.01), chord, 0.55);
  for (int i = 0; i < 6; ++i) Mix(out, Bell(MidiToHz(96 + (i % 3) * 4), 0.5), chord + i * 0.12, 0.2);
  Mix(out, Kick(0.4, 120, 40), chord, 0.6);
  return out;
}

// Ten seconds of clock: tick, tock, and a beep on each second that climbs as time runs
// out.
std::vector<double> TimeWarning() {
  Track tr(10.0);
  for (int s = 0; s < 10; ++s) {
    tr.Add(s, Tick(1500, 0.7));
    tr.Add(s + 0.5, Tick(1100, 0.5));
    tr.Add(s + 0.02, Lead(MidiToHz(81 + s), 0.07, {0.005, 0.04, 0.6, 0.05}), 0.35 + 0.03 * s);
  }
  return tr.data();
}

// Footsteps: a loop of two steps (left, right) at a running pace.
std::vector<double> Steps(double cutoff, double thumpHz, double knock, double grit, uint32_t seed) {
  Track tr(0.6, true);
  for (int i = 0; i < 2; ++i) {
    Noise n(seed + i);
    Svf f;
    Noise g(seed + 10 + i);
    double pitch = i == 0 ? 1.0 : 0.93;
    tr.Add(i * 0.3, Render(0.12, [&](double t, size_t) {
             double body = f.Run(n.Next(), cutoff * pitch, 0.8).low * Decay(t, 0.07);
             double thump = Sine(thumpHz * pitch * t) * Decay(t, 0.05) * 0.6;
             double wood = Sine(knock * pitch * t) * Decay(t, 0.04) * (knock > 0 ? 0.35 : 0.0);
             double crunch = g.Next() * grit * Decay(t, 0.09) * (g.Next() > 0.6 ? 1.0 : 0.2);
             return (body * 1.2 + thump + wood + crunch) * std::min(1.0, t / 0.003);
           }),
           i == 0 ? 1.0 : 0.85);
  }
  return tr.data();
}
std::vector<double> Footstep1() { return Steps(700, 85, 0, 0.0, 71); }     // soft floor
std::vector<double> Footstep2() { return Steps(1000, 95, 240, 0.0, 81); }  // wooden boards
std::vector<double> Footstep3() { return Steps(1800, 80, 0, 0.35, 91); }   // gravel

// ---- music -----------------------------------------------------------------------------

struct Note {
  double beat;  // start, in beats from the loop's start
  int midi;
  double beats;  // length
};

// Home screen: relaxed, 100 BPM, F major, eight bars.
std::vector<double> MenuMusic() {
  const double beat = 60.0 / 100.0;
  Track tr(8 * 4 * beat, true);
  // F, Dm, Bb, C — twice.
  const std::array<std::array<int, 3>, 4> chords = {{{53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55}}};
  for (int bar = 0; bar < 8; ++bar) {
    const auto& c = chords[bar % 4];
    double t0 = bar * 4 * beat;
    for (int n : c) tr.Add(t0, Pad(MidiToHz(n + 12), 4 * beat - 0.3), 0.35);
    tr.Add(t0, Pluck(MidiToHz(c[0] - 12), 1.5 * beat, 0.6), 0.7);
    tr.Add(t0 + 2 * beat, Pluck(MidiToHz(c[0] - 12 + 7), 1.5 * beat, 0.6), 0.55);
    tr.Add(t0 + 3.5 * beat, Pluck(MidiToHz(c[0] - 12), 0.5 * beat, 0.6), 0.4);
    // Arpeggio in eighths over the chord.
    const int pattern[] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int e = 0; e < 8; ++e) {
      int n = c[pattern[e]] + 24 - (pattern[e] == 2 && e > 4 ? 12 : 0);
      tr.Add(t0 + e * 0.5 * beat, Pluck(MidiToHz(n), 0.9 * beat, 1.0), 0.18);
    }
    for (int e = 0; e < 4; ++e) tr.Add(t0 + (e + 0.5) * beat, Hat(0.05, 100 + bar * 4 + e, 8000), 0.07);
  }
  // The tune: a four-bar phrase and its answer.
  const Note tune[] = {
      {0, 72, 1}, {1, 74, 0.5}, {1.5, 76, 1.5}, {3, 72, 1},   {4, 74, 1.5}, {5.5, 72, 0.5}, {6, 69, 2},
      {8, 70, 1}, {9, 72, 0.5}, {9.5, 74, 1.5}, {11, 70, 1},  {12, 72, 2},  {14, 67, 2},
      {16, 72, 1}, {17, 74, 0.5}, {17.5, 76, 1.5}, {19, 79, 1}, {20, 77, 1.5}, {21.5, 76, 0.5}, {22, 74, 2},
      {24, 74, 1}, {25, 76, 0.5}, {25.5, 77, 1}, {26.5, 76, 0.5}, {27, 74, 1}, {28, 72, 3.5},
  };
  for (const Note& n : tune) {
    tr.Add(n.beat * beat, Lead(MidiToHz(n.midi), n.beats * beat * 0.85, {0.02, 0.15, 0.55, 0.2}, 0.004), 0.42);
    tr.Add(n.beat * beat, Bell(MidiToHz(n.midi + 12), n.beats * beat), 0.08);
  }
  return tr.data();
}

// In a match: playful and a little sneaky, 128 BPM, A minor, eight bars.
std::vector<double> MatchMusic() {
  const double beat = 60.0 / 128.0;
  Track tr(8 * 4 * beat, true);
  // Am, F, C, G — twice; the bass walks root and fifth in staccato eighths.
  const int roots[] = {45, 41, 48, 43};
  const std::array<std::array<int, 3>, 4> chords = {{{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}};
  for (int bar = 0; bar < 8; ++bar) {
    double t0 = bar * 4 * beat;
    int r = roots[bar % 4];
    for (int e = 0; e < 8; ++e) {
      int n = r + ((e % 4 == 2) ? 7 : 0) + ((e == 7) ? 12 : 0);
      tr.Add(t0 + e * 0.5 * beat, Pluck(MidiToHz(n), 0.45 * beat, 0.9), 0.55);
    }
    for (int k = 0; k < 4; ++k) {
      if (k % 2 == 0) tr.Add(t0 + k * beat, Kick(0.25, 130, 45), 0.55);
      else tr.Add(t0 + k * beat, Snare(0.14, 200 + bar * 4 + k), 0.35);
    }
    for (int e = 0; e < 8; ++e) tr.Add(t0 + e * 0.5 * beat, Hat(0.04, 300 + bar * 8 + e), e % 2 ? 0.18 : 0.1);
    // Chord stabs on the off-beats.
    for (double off : {0.5, 1.5, 2.5, 3.5})
      for (int n : chords[bar % 4]) tr.Add(t0 + off * beat, Pluck(MidiToHz(n + 12), 0.3 * beat, 1.0), 0.09);
  }
  // Tiptoe tune in A minor pentatonic, staccato, with an answer an octave up.
  const Note tune[] = {
      {0, 69, 0.5},  {0.5, 72, 0.5}, {1, 74, 0.5},  {2, 76, 0.5},  {2.5, 74, 0.5}, {3, 72, 1},
      {4, 69, 0.5},  {4.5, 72, 0.5}, {5, 74, 0.5},  {6, 79, 0.5},  {6.5, 76, 1.5},
      {8, 72, 0.5},  {8.5, 74, 0.5}, {9, 76, 0.5},  {10, 79, 0.5}, {10.5, 76, 0.5}, {11, 74, 1},
      {12, 76, 0.5}, {12.5, 74, 0.5}, {13, 72, 0.5}, {13.5, 69, 0.5}, {14, 67, 0.5}, {14.5, 69, 1.5},
      {16, 81, 0.5}, {16.5, 84, 0.5}, {17, 86, 0.5}, {18, 88, 0.5}, {18.5, 86, 0.5}, {19, 84, 1},
      {20, 81, 0.5}, {20.5, 84, 0.5}, {21, 86, 0.5}, {22, 91, 0.5}, {22.5, 88, 1.5},
      {24, 84, 0.5}, {24.5, 86, 0.5}, {25, 88, 0.5}, {26, 86, 0.5}, {26.5, 84, 0.5}, {27, 81, 1},
      {28, 79, 0.5}, {28.5, 81, 0.5}, {29, 84, 0.5}, {29.5, 81, 0.5}, {30, 76, 0.5}, {30.5, 81, 1.5},
  };
  for (const Note& n : tune)
    tr.Add(n.beat * beat, Lead(MidiToHz(n.midi), n.beats * beat * 0.55, {0.005, 0.08, 0.5, 0.08}), 0.34);
  return tr.data();
}

}  // namespace

const std::vector<SoundDef>& AllSounds() {
  static const std::vector<SoundDef> all = {
      {"Button", Button, 0.8, false},
      {"Win", Win, 0.89, false},
      {"Disguise", Disguise, 0.85, false},
      {"HammerHit1", HammerHit1, 0.89, false},
      {"HammerHit2", HammerHit2, 0.89, false},
      {"CountdownTick", CountdownTick, 0.8, false},
      {"Lose", Lose, 0.85, false},
      {"WinBurst", WinBurst, 0.85, false},
      {"NoThanks", NoThanks, 0.75, false},
      {"Footstep1", Footstep1, 0.6, true},
      {"Footstep2", Footstep2, 0.6, true},
      {"Footstep3", Footstep3, 0.6, true},
      {"TimeWarning", TimeWarning, 0.7, false},
      {"Spin", Spin, 0.6, true},
      {"PickupDrop", PickupDrop, 0.8, false},
      {"PickupTaken", PickupTaken, 0.8, false},
      {"Prize", Prize, 0.89, false},
      {"Kill", Kill, 0.89, false},
      {"CoinArrive", CoinArrive, 0.75, false},
      {"MenuMusic", MenuMusic, 0.7, true},
      {"MatchMusic", MatchMusic, 0.7, true},
  };
  return all;
}

}  // namespace sfx
