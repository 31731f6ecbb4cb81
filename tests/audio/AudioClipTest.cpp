/*
 * Checks how WAV and Ogg Vorbis bytes become 16-bit samples, how a clip's length is read without
 * them, and how clips load by name through the resource roots. Input comes from
 * AudioClip::EncodeWav, from hand-built bytes that can state other formats or nonsense, or from
 * Tone440.ogg in the test data. Decode and ReadInfo are held to each other: the same format and
 * frame count for good bytes, the same error text for bad ones. The last test goes through a
 * headless world, where a loaded clip has a length but no samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"

namespace eng {
namespace {

// Returns a whole WAV file, not just its header: RIFF, a one-byte LIST chunk, fmt, then the data.
// The arguments go in unchecked, so a test can state zero channels or a format the decoder doesn't
// know.
std::vector<uint8_t> WavHeader(int format, int channels, int rate, int bits, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> o;
  // WAV numbers are little-endian; shifting out the low byte first gives that on any host, so 16
  // becomes 10 00 00 00 in hex.
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
  };
  o.insert(o.end(), {'R', 'I', 'F', 'F'});
  // The size counts everything after itself: 4 for WAVE, 24 for fmt with its header and 8 for the
  // data header make 36, and the LIST chunk adds 8 + 1 + 1 = 10.
  put32(static_cast<uint32_t>(36 + data.size() + 10));
  o.insert(o.end(), {'W', 'A', 'V', 'E'});
  // An unknown chunk (with an odd size and its pad byte) before fmt must be skipped.
  o.insert(o.end(), {'L', 'I', 'S', 'T'});
  // The size says 1 although two bytes follow, since a pad byte isn't counted. A reader that
  // stepped by the size alone would land on the pad and miss the fmt id by one byte.
  put32(1);
  o.insert(o.end(), {'x', 0});
  o.insert(o.end(), {'f', 'm', 't', ' '});
  put32(16);
  put16(static_cast<uint16_t>(format));
  put16(static_cast<uint16_t>(channels));
  put32(static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: 8000 Hz mono at 24 bits gives 24000 and 3.
  put32(static_cast<uint32_t>(rate * channels * bits / 8));
  put16(static_cast<uint16_t>(channels * bits / 8));
  put16(static_cast<uint16_t>(bits));
  o.insert(o.end(), {'d', 'a', 't', 'a'});
  put32(static_cast<uint32_t>(data.size()));
  o.insert(o.end(), data.begin(), data.end());
  return o;
}

TEST(AudioClip, WavRoundTripKeepsSamplesRateAndLength) {
  std::vector<int16_t> s;
  // 44100 interleaved values are 22050 stereo frames, exactly one second. Neighbouring values
  // differ, so swapped channels or a dropped sample would show.
  for (int i = 0; i < 22050 * 2; ++i) s.push_back(static_cast<int16_t>((i * 37) % 20000 - 10000));
  std::string err;
  auto clip = AudioClip::Decode(AudioClip::EncodeWav(s, 22050, 2), "t", &err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->samples, s);
  EXPECT_DOUBLE_EQ(clip->length(), 1.0);
}

TEST(AudioClip, OtherSampleFormatsBecome16Bit) {
  std::string err;
  // 8-bit WAV is unsigned with silence at 128, so a byte v becomes (v - 128) * 256: 0 gives -32768
  // and 255 gives 127 * 256 = 32512.
  auto u8 = AudioClip::DecodeWav(WavHeader(1, 1, 8000, 8, {0, 128, 255}), "u8", &err);
  ASSERT_TRUE(u8) << err;
  EXPECT_EQ(u8->samples, (std::vector<int16_t>{-32768, 0, 32512}));

  float f[3] = {1.0f, -0.5f, 4.0f};  // out of range clamps
  std::vector<uint8_t> fb(sizeof f);
  std::memcpy(fb.data(), f, sizeof f);
  auto fl = AudioClip::DecodeWav(WavHeader(3, 1, 48000, 32, fb), "f32", &err);
  ASSERT_TRUE(fl) << err;
  EXPECT_EQ(fl->samples, (std::vector<int16_t>{32767, -16384, 32767}));

  // Three little-endian bytes a sample, of which the upper two are kept: 0x400000 becomes 0x4000.
  // 0xFFFFFF is -1 and must stay -1, so the sign has to survive the narrowing.
  auto s24 = AudioClip::DecodeWav(WavHeader(1, 1, 8000, 24, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}), "s24", &err);
  ASSERT_TRUE(s24) << err;
  EXPECT_EQ(s24->samples, (std::vector<int16_t>{0x4000, -1}));
}

TEST(AudioClip, BadFilesAreRefusedWithAReason) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // The RIFF size of 4 in the fourth row covers only the WAVE tag, so no chunk follows. The last
  // row opens with OggS, so its error must speak of Ogg Vorbis and not of a bad WAV.
  std::vector<Case> cases = {
      {{'h', 'e', 'l', 'l', 'o'}, "not a WAV"},
      {WavHeader(2, 1, 8000, 4, {1, 2}), "unsupported sample format"},
      {WavHeader(1, 0, 8000, 16, {1, 2}), "channel count"},
      {{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no data chunk"},
      {{'O', 'g', 'g', 'S', 0, 0, 0, 0, 1, 2, 3}, "Ogg Vorbis"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(AudioClip::Decode(c.bytes, "bad", &err));
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    // A fresh string, so text left by Decode can't pass for ReadInfo's own.
    std::string infoErr;
    EXPECT_FALSE(AudioClip::ReadInfo(c.bytes, "bad", &infoErr));
    EXPECT_EQ(infoErr, err);
  }
  // A data chunk cut short keeps the whole frames it has.
  auto w = WavHeader(1, 2, 8000, 16, {1, 0, 2, 0, 3, 0, 4, 0});
  // Five of the eight promised bytes remain. A stereo 16-bit frame takes four, so one frame is
  // kept and the odd byte dropped.
  w.erase(w.end() - 3, w.end());
  std::string err;
  auto clip = AudioClip::Decode(w, "cut", &err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->frames(), 1u);
}

// Read for its length only, a clip has the format and length decoding gives it and no
// samples: the audio system keeps time by the length.
TEST(AudioClip, ReadInfoGivesTheLengthWithoutSamples) {
  std::ifstream in(std::string(HS_TEST_AUDIO_DATA_DIR) + "/Tone440.ogg", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto cut = WavHeader(1, 2, 8000, 16, {1, 0, 2, 0, 3, 0, 4, 0});
  cut.erase(cut.end() - 3, cut.end());
  // The first file holds 44102 values, or 22051 frames, one more than a full second, so a length
  // rounded to seconds would not match. For the cut file the length must come from the bytes
  // present, not from the size its header states.
  const std::vector<std::vector<uint8_t>> files = {
      AudioClip::EncodeWav(std::vector<int16_t>(22050 * 2 + 2), 22050, 2),
      WavHeader(1, 1, 8000, 8, {0, 128, 255}),
      WavHeader(1, 1, 8000, 24, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}),
      cut,
      ogg,
  };
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    std::string err;
    auto full = AudioClip::Decode(files[i], "c", &err);
    ASSERT_TRUE(full) << err;
    auto info = AudioClip::ReadInfo(files[i], "c", &err);
    ASSERT_TRUE(info) << err;
    EXPECT_TRUE(info->samples.empty());
    EXPECT_EQ(info->sampleRate, full->sampleRate);
    EXPECT_EQ(info->channels, full->channels);
    EXPECT_EQ(info->frames(), full->frames());
    // Without this, two empty clips would agree and pass.
    EXPECT_GT(info->frames(), 0u);
  }
}

// A half-second 440 Hz sine at 22.05 kHz, encoded once as Ogg Vorbis for this test.
TEST(AudioClip, DecodesOggVorbis) {
  std::ifstream in(std::string(HS_TEST_AUDIO_DATA_DIR) + "/Tone440.ogg", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that failed to open reads as empty, so a missing tone file stops here and not as a
  // decoding error.
  ASSERT_FALSE(bytes.empty());
  std::string err;
  auto clip = AudioClip::Decode(bytes, "tone", &err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_NEAR(clip->length(), 0.5, 0.01);
  // About 440 upward zero crossings a second, and about half of full scale.
  int crossings = 0, peak = 0;
  // A sine crosses upward once a cycle, so half a second at 440 Hz gives 220; the slack covers the
  // ends and the lossy encoding.
  for (size_t i = 1; i < clip->samples.size(); ++i) {
    if (clip->samples[i - 1] < 0 && clip->samples[i] >= 0) ++crossings;
    peak = std::max(peak, std::abs(static_cast<int>(clip->samples[i])));
  }
  EXPECT_NEAR(crossings, 220, 3);
  EXPECT_NEAR(peak, 16384, 2000);
}

TEST(AudioClip, LoadsThroughResources) {
  test::TestWorld tw({}, [](World& w) { RegisterAudioModule(w); });
  auto dir = tw.dataDir() / "content";
  std::filesystem::create_directories(dir / "Sounds");
  auto bytes = AudioClip::EncodeWav(std::vector<int16_t>(4410, 100), 44100, 1);
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before anything loads it.
  std::ofstream(dir / "Sounds" / "Beep.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                      static_cast<std::streamsize>(bytes.size()));
  // Both tags sit where a WAV has them, so the file gets past the first look and fails on what
  // follows.
  std::ofstream(dir / "Sounds" / "Broken.wav", std::ios::binary) << "RIFF....WAVEjunk";
  tw->resources().AddRoot(dir, true);
  auto clip = tw->resources().Load<AudioClip>("Sounds/Beep");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.1, 1e-9);
  EXPECT_TRUE(clip->samples.empty());  // a headless run's output plays nothing
  EXPECT_FALSE(tw->resources().Load<AudioClip>("Sounds/Broken"));
  EXPECT_TRUE(tw->log().Contains("Broken.wav"));
  EXPECT_FALSE(tw->resources().Load<AudioClip>("Sounds/Missing"));
}

}  // namespace
}  // namespace eng
