// Whole autoplay matches through the real executable, headless: a match is a function of
// its seed, its replay reproduces the match state frame by frame to the end, a replay whose
// inputs were changed is caught at the frame where the state parts, and a replay file that
// cannot be used stops the run with a line naming the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/autoplay/ReplayFile.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
  int code = -1;
  std::string out;
};

GameRun Game(const std::string& args) {
  const std::string cmd = std::string(HS_HIDESEEK_BINARY) + " --headless --quiet --mute " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The "autoplay: won ..." or "autoplay: lost ..." line.
std::string ResultLine(const std::string& out) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("autoplay: won", 0) == 0 || line.rfind("autoplay: lost", 0) == 0) return line;
  return "";
}

class AutoplayMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hs-autoplay-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(AutoplayMatch, AReplayReproducesTheWholeMatchFrameByFrame) {
  for (const char* role : {"hider", "seeker"}) {
    SCOPED_TRACE(role);
    const std::string a = At(std::string(role) + "-a.replay"), b = At(std::string(role) + "-b.replay");
    const GameRun first = Game(std::string("--autoplay --role ") + role + " --seed 11 --record " + a);
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_NE(first.out.find(std::string(" as ") + role + " on map 0 after "), std::string::npos) << first.out;
    // The same seed plays the same match: the same inputs and the same state every frame.
    ASSERT_EQ(Game(std::string("--autoplay --role ") + role + " --seed 11 --record " + b).code, 0);
    EXPECT_EQ(Bytes(a), Bytes(b));

    std::string error;
    auto replay = autoplay::ReadReplayFile(a, "", &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->gameVersion, HS_VERSION) << "stamped with the version of the game that recorded it";
    EXPECT_GT(replay->frames.size(), 60u * 8) << "a whole match: the rest of the preparation and the hunt";
    const GameRun back = Game("--replay " + a);
    ASSERT_EQ(back.code, 0) << back.out;
    EXPECT_NE(back.out.find("replay: all " + std::to_string(replay->frames.size()) + " frames matched"), std::string::npos)
        << back.out;
    // The replay ends the same way: the result line is the recording's.
    EXPECT_EQ(ResultLine(first.out), ResultLine(back.out));
    EXPECT_FALSE(ResultLine(first.out).empty()) << first.out;
  }
}

TEST_F(AutoplayMatch, ChangedInputsAreCaughtWhereTheStateParts) {
  const std::string path = At("hider.replay");
  ASSERT_EQ(Game("--autoplay --seed 12 --record " + path).code, 0);
  std::string error;
  auto replay = autoplay::ReadReplayFile(path, "", &error);
  ASSERT_TRUE(replay) << error;
  ASSERT_GT(replay->frames.size(), 400u);
  // From frame 300 on (the pad works in the preparation already) it pushes the other way.
  for (size_t i = 300; i < replay->frames.size(); ++i) {
    replay->frames[i].input.padX = -replay->frames[i].input.padX;
    replay->frames[i].input.padY = replay->frames[i].input.padY == 0 ? 1 : -replay->frames[i].input.padY;
  }
  const std::string changed = At("changed.replay");
  ASSERT_TRUE(autoplay::WriteReplayFile(changed, *replay, &error)) << error;
  const GameRun r = Game("--replay " + changed);
  EXPECT_EQ(r.code, 1) << r.out;
  const size_t at = r.out.find("replay diverged at frame ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const long frame = std::stol(r.out.substr(at + 25));
  EXPECT_GT(frame, 300);
  EXPECT_LT(frame, 310) << "a changed pad moves the player on the next frame or so";
}

TEST_F(AutoplayMatch, AnUnusableReplayStopsTheRunNamingTheFile) {
  const std::string path = At("good.replay");
  ASSERT_EQ(Game("--autoplay --seed 13 --record " + path).code, 0);
  const std::string good = Bytes(path);
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  std::string otherVersion = good;
  otherVersion[14] = 'x';  // the first character of the game version
  const Case cases[] = {
      {"cut.replay", good.substr(0, good.size() / 2), ": cut short: its header promises"},
      {"other.replay", otherVersion, ": recorded by game version \"x"},
      {"notes.replay", "these are my notes\n", ": not a replay"},
  };
  for (const Case& c : cases) {
    std::ofstream(At(c.name), std::ios::binary) << c.bytes;
    const GameRun r = Game("--replay " + At(c.name));
    EXPECT_EQ(r.code, 2) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find("hideseek: replay " + At(c.name) + c.says), std::string::npos) << c.name << ": " << r.out;
  }
  const GameRun missing = Game("--replay " + At("none.replay"));
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.out.find("none.replay: cannot be opened"), std::string::npos) << missing.out;
}

}  // namespace
