// The replay file: what is written reads back the same, and every way a file can be wrong
// is refused with a line saying how.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <unistd.h>

#include "game/autoplay/ReplayFile.h"

using namespace autoplay;
namespace fs = std::filesystem;

namespace {

// Five frames that differ in input and hash, so a frame read from the wrong place can't compare
// equal. The seed fills all eight bytes, which shows up a truncated or reordered one. Masking with
// AllButtons keeps the button byte to bits the decoder accepts.
Replay Sample() {
  Replay r;
  r.gameVersion = "1.2.3";
  r.seed = 0x1234567890abcdefull;
  r.map = 3;
  r.hider = false;
  for (int i = 0; i < 5; ++i)
    r.frames.push_back({{0.6f * i, -0.8f, 12.5f * i, 0, uint8_t(i & AllButtons)}, 0xfeedface00000000ull + i});
  return r;
}

// Offsets in Sample()'s encoding.
constexpr size_t kVersionAt = 8, kHeaderEnd = 8 + 4 + 2 + 5 + 8 + 4 + 1 + 4, kFrameBytes = 25;

// The version given to DecodeReplay must equal the one stored, unless it is empty.
TEST(ReplayFile, ReadsBackWhatWasWritten) {
  const Replay r = Sample();
  std::string error;
  auto back = DecodeReplay(EncodeReplay(r), "1.2.3", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->gameVersion, r.gameVersion);
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->map, r.map);
  EXPECT_EQ(back->hider, r.hider);
  ASSERT_EQ(back->frames.size(), r.frames.size());
  for (size_t i = 0; i < r.frames.size(); ++i) {
    EXPECT_EQ(back->frames[i].input, r.frames[i].input) << i;
    EXPECT_EQ(back->frames[i].stateHash, r.frames[i].stateHash) << i;
  }
  // An empty version to check against accepts any version.
  EXPECT_TRUE(DecodeReplay(EncodeReplay(r), "", &error)) << error;
}

// Each row damages one good encoding in one place, so the error found must belong to that damage.
// The 36-byte header is an 8-byte mark, format (4), version length (2), version text (5), seed
// (8), map (4), side (1) and frame count (4). That puts the first version character at 14, the
// side at kHeaderEnd - 5 and the count's highest byte at kHeaderEnd - 1.
TEST(ReplayFile, RefusesBrokenFilesSayingWhy) {
  const std::string good = EncodeReplay(Sample());
  auto with = [&](std::function<void(std::string&)> edit) {
    std::string b = good;
    edit(b);
    return b;
  };
  // Overwrites n bytes inside one frame, which is 16 bytes of floats, a button byte at 16 and an
  // 8-byte hash. The lambda copies the pointer v, not what it points to; that works because with()
  // runs the edit before returning.
  auto frameField = [&](size_t frame, size_t offset, const void* v, size_t n) {
    return with([=](std::string& b) { std::memcpy(b.data() + kHeaderEnd + frame * kFrameBytes + offset, v, n); });
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const uint8_t unknownButton = 0x80;
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  };
  // A cut at byte 20 falls inside the seed. The cut in the frames leaves two whole frames and 7
  // bytes, and only whole ones are counted. Setting the count's top byte to 0x7f promises over two
  // billion frames, which must be refused by the limit, not as a short file.
  const Case cases[] = {
      {"empty", "", "not a replay"},
      {"text", "hello, this is a notes file\n", "not a replay"},
      {"another format", with([](std::string& b) { b[kVersionAt] = 2; }), "format 2; this game reads format 1"},
      {"another game version", with([](std::string& b) { b[14] = '9'; }), "recorded by game version \"9.2.3\""},
      {"cut in the header", good.substr(0, 20), "cut short in its header"},
      {"cut in the frames", good.substr(0, kHeaderEnd + 2 * kFrameBytes + 7), "promises 5 frames, the file holds 2"},
      {"no end marker", good.substr(0, good.size() - 4), "no end marker after the last frame"},
      {"damaged end marker", with([](std::string& b) { b.back() = '?'; }), "no end marker"},
      {"stray bytes", good + "xyz", "3 stray bytes"},
      {"side 2", with([](std::string& b) { b[kHeaderEnd - 5] = 2; }), "side 2"},
      {"too many frames", with([](std::string& b) { b[kHeaderEnd - 1] = 0x7f; }), "at most 2000000"},
      {"not a number", frameField(3, 4, &nan, 4), "frame 3 has an input that is not a finite number"},
      {"unknown button", frameField(1, 16, &unknownButton, 1), "frame 1 presses unknown buttons"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeReplay(c.bytes, "1.2.3", &error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ReplayFile, FileErrorsNameThePathAndAWriteIsWhole) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("hs-replay-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string error;
  const std::string path = (dir / "a.replay").string();
  ASSERT_TRUE(WriteReplayFile(path, Sample(), &error)) << error;
  EXPECT_FALSE(fs::exists(path + ".part"));
  EXPECT_TRUE(ReadReplayFile(path, "1.2.3", &error)) << error;
  // Just the eight-byte mark: enough to be taken for a replay, so the complaint is about the
  // missing header.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "HSREPLAY";
  EXPECT_FALSE(ReadReplayFile(path, "1.2.3", &error));
  EXPECT_EQ(error, "replay " + path + ": cut short in its header");
  EXPECT_FALSE(ReadReplayFile((dir / "missing").string(), "", &error));
  EXPECT_NE(error.find("missing: cannot be opened"), std::string::npos) << error;
  // The writer doesn't create folders; a missing one makes it return false with a reason.
  EXPECT_FALSE(WriteReplayFile((dir / "no-such-folder" / "x").string(), Sample(), &error));
  EXPECT_NE(error.find("cannot write the replay"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
