#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"

namespace eng {
namespace {

// Every clip the game plays comes out of the build's sound generator: present, about
// the length its use needs, loud enough and never clipped; loops join without a jump.
TEST(GeneratedSounds, EveryClipIsThereAndSane) {
  test::TestWorld tw({}, [](World& w) { RegisterAudioModule(w); });
  tw->resources().AddRoot(HS_TEST_GENERATED_CONTENT_DIR, true);
  struct Case {
    const char* name;
    double minSeconds, maxSeconds;
    bool loop;
  };
  const Case cases[] = {
      {"Button", 0.05, 0.2, false},        {"Win", 1.0, 3.0, false},          {"Disguise", 0.3, 1.0, false},
      {"HammerHit1", 0.2, 0.6, false},     {"HammerHit2", 0.2, 0.6, false},   {"CountdownTick", 0.08, 0.3, false},
      {"Lose", 1.0, 3.0, false},           {"WinBurst", 0.8, 2.5, false},     {"NoThanks", 0.2, 0.8, false},
      {"Footstep1", 0.3, 1.0, true},       {"Footstep2", 0.3, 1.0, true},     {"Footstep3", 0.3, 1.0, true},
      {"TimeWarning", 9.9, 10.1, false},   {"Spin", 0.05, 0.2, true},         {"PickupDrop", 0.4, 1.2, false},
      {"PickupTaken", 0.2, 0.8, false},    {"Prize", 1.5, 3.0, false},        {"Kill", 0.3, 1.0, false},
      {"CoinArrive", 0.15, 0.6, false},    {"MenuMusic", 10, 40, true},       {"MatchMusic", 10, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Decoded here: a headless world's loader reads clips for their length only.
    auto file = tw->resources().ResolveFile(std::string("Sounds/") + c.name, {".wav", ".ogg"});
    ASSERT_TRUE(file);
    std::string data = Resources::ReadContentFile(*file);
    std::string err;
    auto clip = AudioClip::Decode(std::vector<uint8_t>(data.begin(), data.end()), c.name, &err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(tw->resources().Load<AudioClip>(std::string("Sounds/") + c.name)->frames(), clip->frames());
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);
    int peak = 0;
    double sum = 0;
    for (int16_t s : clip->samples) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      sum += static_cast<double>(s) * s;
    }
    EXPECT_GT(peak, 32767 * 0.5);
    EXPECT_LT(peak, 32767 * 0.95);  // headroom: no clipping
    double rms = std::sqrt(sum / static_cast<double>(clip->samples.size())) / 32767.0;
    EXPECT_GT(rms, 0.01);  // not a near-silent clip with one spike
    if (c.loop) {
      int jump = std::abs(clip->samples.front() - clip->samples.back());
      EXPECT_LT(jump, 32767 / 20);
    } else {
      EXPECT_LT(std::abs(static_cast<int>(clip->samples.back())), 64);  // ends at rest
    }
  }
}

}  // namespace
}  // namespace eng
