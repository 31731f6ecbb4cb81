// The log file's bound: however long the game runs, the file and its one older copy stay
// within their limit, and nothing is written where the file cannot be moved aside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("hs-log-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Scratch() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
};

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A log writing only to `file`, whose limit is ten of Line()'s lines.
struct SmallLog {
  eng::Log log;
  explicit SmallLog(const fs::path& file) {
    log.SetEcho(false);
    log.SetFileLimit(100);
    EXPECT_TRUE(log.OpenFile(file.string())) << file;
  }
};

std::string Line(int i) { return "line " + std::to_string(1000 + i); }  // ten bytes with its newline

}  // namespace

TEST(LogFile, MovesAsideWhenFullAndKeepsTheNewestLines) {
  Scratch s;
  const fs::path file = s.dir / "game.log", older = s.dir / "game.log.1";
  SmallLog small(file);
  for (int i = 0; i < 35; ++i) small.log.Info(Line(i));
  EXPECT_LE(fs::file_size(file), 100u);
  EXPECT_LE(fs::file_size(older), 100u);
  // The newest lines are in the file, the ten before them in the older copy, in order.
  std::string expectFile, expectOlder;
  for (int i = 30; i < 35; ++i) expectFile += Line(i) + "\n";
  for (int i = 20; i < 30; ++i) expectOlder += Line(i) + "\n";
  EXPECT_EQ(Read(file), expectFile);
  EXPECT_EQ(Read(older), expectOlder);
}

TEST(LogFile, AFileFilledByEarlierRunsIsMovedAsideAtOpen) {
  Scratch s;
  const fs::path file = s.dir / "game.log";
  std::ofstream(file) << std::string(150, 'x') << "\n";
  SmallLog first(file);
  first.log.Info("this run");
  EXPECT_EQ(Read(file), "this run\n");
  EXPECT_EQ(fs::file_size(s.dir / "game.log.1"), 151u);

  // A file under the limit is appended to, as before.
  SmallLog again(file);
  again.log.Info("next run");
  EXPECT_EQ(Read(file), "this run\nnext run\n");
}

TEST(LogFile, StopsWritingTheFileWhereItCannotBeMovedAside) {
  Scratch s;
  const fs::path file = s.dir / "game.log";
  fs::create_directories(s.dir / "game.log.1" / "in-the-way");  // a full folder: no rename onto it
  SmallLog small(file);
  for (int i = 0; i < 35; ++i) small.log.Info(Line(i));
  EXPECT_LE(fs::file_size(file), 100u) << "the file grew past its limit";
  EXPECT_TRUE(fs::is_directory(s.dir / "game.log.1" / "in-the-way"));
  // Errors still reach the captured lines (and stderr) with the file stopped.
  small.log.Error("after");
  EXPECT_TRUE(small.log.Contains("after"));
}
