// The hideseek executable run as a player or a script would run it: bad arguments, unusable
// inputs, broken content, a second copy, stores that cannot be used. Each row states the
// exit status and the line that explains it, and every row whose data folder is usable
// checks that the profile saved before the run is still there after it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "FaultVfs.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace fs = std::filesystem;

namespace {

// Runs the built game as a child process and judges it from outside, by exit status, output and
// the files it leaves. RunGame makes a scratch folder, Spawn forks and execs with stdout and
// stderr going to files there, and Wait polls for the end and gathers everything into a Result.
// The table test seeds a profile first, lets the row build its arguments, runs the game and then
// opens the store again to compare. The last two tests keep something busy while the game runs: a
// first copy of it, or a database lock held by the test.
struct Result {
  int code = -1;
  bool timedOut = false;
  std::string out, err;
};

// A file that cannot be opened reads as "", with no error, so callers can poll a file that does
// not exist yet.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Creates the parent folders first, so a row can write straight to content/Data/... in an empty
// scratch folder. An existing file is replaced, which is how the damaged store row overwrites the
// seeded prefs.db.
void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A scratch folder for one row.
struct Scratch {
  fs::path dir;
  Scratch() {
    static int n = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps
    // folders within one process apart. A folder left by an earlier process with the same id is
    // cleared before use.
    dir = fs::temp_directory_path() / ("hs-cli-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
};

// Returns to the parent at once with the child's id; the caller has to pass it to Wait, which
// reaps the child. Everything after the first return runs in the child only.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& outFile,
            const fs::path& errFile) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  FILE* o = std::fopen(outFile.c_str(), "w");
  FILE* e = std::fopen(errFile.c_str(), "w");
  // _exit rather than exit: the child is a copy of the test process and must not flush its
  // inherited stdio buffers or run its exit handlers. 127 marks a child that never became the
  // game.
  if (!o || !e) _exit(127);
  ::dup2(fileno(o), 1);
  ::dup2(fileno(e), 2);
  // putenv keeps the pointer instead of copying, which works because the strings stay alive until
  // execv. Set after the fork, they never reach the test's own environment.
  for (const auto& kv : env) ::putenv(const_cast<char*>(kv.c_str()));
  // execv goes through no shell, so values such as " 5" or the bytes 01 ff arrive exactly as
  // written. The array has to end with a null pointer.
  std::vector<char*> argv;
  std::string bin = HS_HIDESEEK_BINARY;
  argv.push_back(bin.data());
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(bin.c_str(), argv.data());
  // Reached only when execv fails, since on success it does not return.
  _exit(127);
}

Result Wait(pid_t pid, const fs::path& outFile, const fs::path& errFile, double timeoutSeconds) {
  Result r;
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child is still running, so the loop ends once the
  // child has been reaped and its status filled in. After a timeout kill a second, blocking
  // waitpid collects it instead.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child ended by a signal is reported the way shells do it, as 128 plus the signal number: a
  // timeout's SIGKILL gives 128 + 9 = 137.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadAll(outFile);
  r.err = ReadAll(errFile);
  return r;
}

// The output folder is deleted on return; the Result already holds the text of both files by then.
Result RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {}, double timeout = 60) {
  Scratch io;
  pid_t pid = Spawn(args, env, io.dir / "out", io.dir / "err");
  return Wait(pid, io.dir / "out", io.dir / "err", timeout);
}

// The profile every row starts from, and the check that it survived.
const char* kRecord = R"({"Unlock":true,"NumWin":12,"NumLose":3})";
void SeedProfile(const fs::path& dataDir) {
  eng::Log log;
  log.SetEcho(false);
  fs::create_directories(dataDir);
  auto p = eng::SqlitePrefs::Open((dataDir / "prefs.db").string(), log);
  p->SetInt("NumCoin", 777);
  p->SetString("Cozy House", kRecord);
}
// The fallbacks, -1 and "", differ from the seeded values, so a lost key fails the comparison. The
// store's log lines are printed if it opened without being able to save.
void ExpectProfileKept(const fs::path& dataDir) {
  eng::Log log;
  log.SetEcho(false);
  auto p = eng::SqlitePrefs::Open((dataDir / "prefs.db").string(), log);
  EXPECT_TRUE(p->saving()) << ::testing::PrintToString(log.Lines());
  EXPECT_EQ(p->GetInt("NumCoin", -1), 777);
  EXPECT_EQ(p->GetString("Cozy House", ""), kRecord);
}

// A content folder searched before the game's own: only the files a row changes.
std::string ContentOverride(const fs::path& dir) { return "HS_CONTENT_DIR=" + dir.string(); }
// Rows that break content start from the real table and change one spot, so the expected message
// can only come from that change.
std::string GameTable(const std::string& name) { return ReadAll(fs::path(HS_SOURCE_CONTENT_DIR) / "Data" / name); }

struct Row {
  const char* name;
  // Fills in the arguments and environment; `data` is the row's seeded data folder, `tmp`
  // a scratch folder for files the row needs.
  std::function<void(const fs::path& data, const fs::path& tmp, std::vector<std::string>& args,
                     std::vector<std::string>& env)>
      setup;
  int code;
  // An empty string is found in any output, so a row with "" checks the exit status alone.
  const char* says;  // in stderr (or stdout for --help)
  // False for rows that point the game at a path other than the seeded folder, where looking at
  // the profile would prove nothing.
  bool profileUsable = true;
};

std::vector<std::string> Headless(const fs::path& data, std::vector<std::string> more) {
  std::vector<std::string> a{"--headless", "--data-dir", data.string()};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

TEST(CommandLine, EveryCaseExitsWithItsCodeAndKeepsTheProfile) {
  using Args = std::vector<std::string>;
  using Env = std::vector<std::string>;
  // Wraps a plain argument list as a setup function. The list is captured by value because the
  // function is called later, from the loop, when the parameter is gone.
  auto args = [](Args more) {
    return [more](const fs::path& data, const fs::path&, Args& a, Env&) { a = Headless(data, more); };
  };
  // The codes group the rows: 0 for a run that carries on, 1 for a failed script step, 2 for
  // arguments or named files that cannot be used, 3 for broken content, 4 for an unusable data
  // folder. Code 5 has its own test below, since it needs two processes.
  const Row rows[] = {
      {"a run that does what was asked", args({"--frames", "30", "--seed", "3"}), 0, ""},
      {"help", args({"--help"}), 0, "exit status:"},
      {"version", args({"--version"}), 0, "Tolvik Hide & Seek " HS_VERSION "\n"},
      {"a script step fails",
       [](const fs::path& data, const fs::path& tmp, Args& a, Env&) {
         WriteFile(tmp / "fails.script", "wait-visible CanvasManager/UI/Menu/Home/Safe/Maps/Map0\nassert-visible Nowhere/AtAll\n");
         a = Headless(data, {"--script", (tmp / "fails.script").string()});
       },
       1, "script failed: step 2"},
      {"unknown flag", args({"--frobnicate"}), 2, "unknown option '--frobnicate'"},
      {"frames with a space", args({"--frames", " 5"}), 2, "bad value ' 5' for --frames"},
      {"seconds in hex", args({"--seconds", "0x10"}), 2, "bad value '0x10' for --seconds"},
      {"seconds with a space", args({"--seconds", " 1"}), 2, "bad value ' 1' for --seconds"},
      {"seconds too small for a double", args({"--seconds", "1e-400"}), 2, "bad value '1e-400' for --seconds"},
      {"seconds infinite", args({"--seconds", "inf"}), 2, "bad value 'inf' for --seconds"},
      {"seed with a plus", args({"--seed", "+4"}), 2, "bad value '+4' for --seed"},
      {"a binary value is escaped", args({"--map", std::string("1\x01\xff", 3)}), 2, "bad value '1\\x01\\xff' for --map"},
      {"map with scene", args({"--map", "1", "--scene", "Scenes/Demo"}), 2, "--map and --scene cannot go together"},
      {"map with gallery", args({"--gallery", "--map", "0"}), 2, "--map and --gallery cannot go together"},
      {"role without map", args({"--role", "seeker"}), 2, "--role only applies with --map or --blueprint"},
      {"blueprint with map", args({"--blueprint", "x.json", "--map", "0"}), 2, "--blueprint and --map cannot go together"},
      {"blueprint with gallery", args({"--gallery", "--blueprint", "x.json"}), 2, "--blueprint and --gallery cannot go together"},
      {"blueprint without file", args({"--blueprint"}), 2, "--blueprint needs a value"},
      {"ack log without the churn", args({"--ack-log", "ack.log"}), 2, "--ack-log only applies with --profile-churn"},
      {"churn with a match", args({"--profile-churn", "--map", "0"}), 2, "--profile-churn runs on the Home screen alone"},
      {"map past the last", args({"--map", "6"}), 2, "cannot start a match on map 6: the catalogue has 6 maps (0 to 5)"},
      {"announced map", args({"--map", "5"}), 2, "map 5 (\"Mega Mall\"): it is only announced"},
      {"scene that does not exist", args({"--scene", "Scenes/Nope"}), 2, "no such scene in the content folders"},
      {"script is a folder",
       [](const fs::path& data, const fs::path& tmp, Args& a, Env&) { a = Headless(data, {"--script", tmp.string()}); },
       2, "is a folder, not a file"},
      {"script is a device", args({"--script", "/dev/zero"}), 2, "is not a regular file"},
      {"script is a FIFO",
       [](const fs::path& data, const fs::path& tmp, Args& a, Env&) {
         ::mkfifo((tmp / "fifo").c_str(), 0600);
         // Opening a FIFO to read blocks until a writer appears, and none does here, so a game
         // that simply opened it would hang until the timeout.
         a = Headless(data, {"--script", (tmp / "fifo").string()});
       },
       2, "is not a regular file"},
      {"script too big",
       [](const fs::path& data, const fs::path& tmp, Args& a, Env&) {
         // 2 << 20 is 2097152 bytes, twice the limit named in the message.
         WriteFile(tmp / "big.script", std::string(2 << 20, '#'));
         a = Headless(data, {"--script", (tmp / "big.script").string()});
       },
       2, "more than the 1048576 allowed"},
      {"script without steps",
       [](const fs::path& data, const fs::path& tmp, Args& a, Env&) {
         WriteFile(tmp / "empty.script", "# nothing to do\n");
         a = Headless(data, {"--script", (tmp / "empty.script").string()});
       },
       2, "has no steps"},
      {"screenshot into a folder",
       [](const fs::path& data, const fs::path& tmp, Args& a, Env&) {
         a = Headless(data, {"--frames", "2", "--screenshot", tmp.string()});
       },
       2, "is not a regular file"},
      {"broken catalogue ends the run",
       [](const fs::path& data, const fs::path& tmp, Args& a, Env& e) {
         std::string t = GameTable("MapDatabase.json");
         // 13 is the length of "NumHider": 7 with its quotes, colon and space. Only the first
         // match changes, hence /Data/0 in the expected error.
         t.replace(t.find("\"NumHider\": 7"), 13, "\"NumHider\": \"seven\"");
         WriteFile(tmp / "content/Data/MapDatabase.json", t);
         e.push_back(ContentOverride(tmp / "content"));
         a = Headless(data, {});  // no --frames or --seconds: the run must end by itself
       },
       3, "the catalogue is broken: Data/MapDatabase.json: /Data/0/NumHider: expected"},
      {"content file too big",
       [](const fs::path& data, const fs::path& tmp, Args& a, Env& e) {
         WriteFile(tmp / "content/Data/BotDatabase.json", "");
         // 40 << 20 is 41943040 bytes, above the limit of 33554432 (32 << 20).
         fs::resize_file(tmp / "content/Data/BotDatabase.json", 40 << 20);  // sparse
         e.push_back(ContentOverride(tmp / "content"));
         a = Headless(data, {"--frames", "600"});
       },
       3, "BotDatabase.json: is 41943040 bytes, more than the 33554432 allowed"},
      {"a long binary name from content is shortened and escaped",
       [](const fs::path& data, const fs::path& tmp, Args& a, Env& e) {
         std::string t = GameTable("BotDatabase.json");
         // 3 << 20 x's stay under the content size limit of the row above, so the name itself gets
         // as far as the JSON parser, which turns the escape into a control byte. The line length
         // check in the loop then bounds how much of it is logged.
         std::string name = std::string(3 << 20, 'x') + "\\u0001";
         t.replace(t.find("\"BotName\""), 9, "\"" + name + "\"");
         WriteFile(tmp / "content/Data/BotDatabase.json", t);
         e.push_back(ContentOverride(tmp / "content"));
         a = Headless(data, {"--frames", "600"});
       },
       3, "more bytes left out"},
      {"a blueprint that is not JSON",
       [](const fs::path& data, const fs::path& tmp, Args& a, Env&) {
         WriteFile(tmp / "mine.json", "{ \"name\": ");
         a = Headless(data, {"--blueprint", (tmp / "mine.json").string()});
       },
       2, "mine.json: /: not valid JSON"},
      {"data folder is a file",
       [](const fs::path&, const fs::path& tmp, Args& a, Env&) {
         WriteFile(tmp / "file", "x");
         a = Headless(tmp / "file", {"--frames", "2"});
       },
       4, "it is not a folder", false},
      {"data folder below a file",
       [](const fs::path&, const fs::path& tmp, Args& a, Env&) {
         WriteFile(tmp / "file", "x");
         // The parent of this path is a regular file, so no folder can be made there.
         a = Headless(tmp / "file" / "data", {"--frames", "2"});
       },
       4, "cannot be created", false},
      {"log file is a FIFO",
       [](const fs::path& data, const fs::path&, Args& a, Env&) {
         ::mkfifo((data / "hideseek.log").c_str(), 0600);
         a = Headless(data, {"--frames", "20"});
       },
       0, "hideseek.log is not a regular file; logging to stderr only"},
      {"damaged store is kept aside",
       [](const fs::path& data, const fs::path&, Args& a, Env&) {
         WriteFile(data / "prefs.db", "not a database at all");
         // Without this, a write-ahead log left from seeding could sit beside the damaged file.
         // Removing a file that is not there is no error.
         fs::remove(data / "prefs.db-wal");
         a = Headless(data, {"--frames", "20"});
       },
       0, "moved it to"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scratch s;
    fs::path data = s.dir / "data";
    fs::path tmp = s.dir / "tmp";
    fs::create_directories(tmp);
    // Seeding comes before setup, because some rows then put a FIFO into this folder or overwrite
    // the store.
    SeedProfile(data);
    Args a;
    Env e;
    row.setup(data, tmp, a, e);
    Result r = RunGame(a, e);
    EXPECT_FALSE(r.timedOut) << "the run did not end";
    EXPECT_EQ(r.code, row.code) << r.err;
    EXPECT_THAT(r.out + r.err, ::testing::HasSubstr(row.says));
    const fs::path logFile = data / "hideseek.log";
    // Every row also checks that no line of stderr or of the log grows past kMaxLineBytes plus
    // 200. The regular file test matters for the FIFO row, where ReadAll would block.
    for (const std::string& text : {r.err, fs::is_regular_file(logFile) ? ReadAll(logFile) : std::string()}) {
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), eng::Log::kMaxLineBytes + 200) << line.substr(0, 200);
    }
    // Matched by the row's name, so the two strings have to change together. The continue skips
    // the profile check, which a fresh store would fail.
    if (std::string(row.name) == "damaged store is kept aside") {
      // The damaged file was the profile: it is kept, and the new store starts fresh.
      bool kept = false;
      for (auto& f : fs::directory_iterator(data))
        kept |= f.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0 &&
                ReadAll(f.path()) == "not a database at all";
      EXPECT_TRUE(kept);
      continue;
    }
    if (row.profileUsable) ExpectProfileKept(data);
  }
}

TEST(CommandLine, ASecondCopyOnTheSameDataFolderExits5AndLeavesTheFirstAlone) {
  Scratch s;
  fs::path data = s.dir / "data";
  SeedProfile(data);
  pid_t first = Spawn(Headless(data, {"--seconds", "60"}), {}, s.dir / "out1", s.dir / "err1");
  // Wait until the first copy holds the folder.
  bool started = false;
  // Up to 500 waits of 20 ms, about 10 seconds. The lock file must contain the first copy's
  // process id before the second starts; otherwise either one could win the folder.
  for (int i = 0; i < 500 && !started; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    started = ReadAll(data / "hideseek.lock").find(std::to_string(first)) != std::string::npos;
  }
  ASSERT_TRUE(started);
  Result second = RunGame(Headless(data, {"--frames", "5"}));
  EXPECT_EQ(second.code, 5);
  EXPECT_THAT(second.err, ::testing::HasSubstr("the game is already running with the data folder " + data.string() +
                                               " (process " + std::to_string(first) + ")"));
  ::kill(first, SIGTERM);
  // The first copy has to be gone before its store is opened for the check. Only its ending in
  // time is tested, not its exit status.
  Result r1 = Wait(first, s.dir / "out1", s.dir / "err1", 30);
  EXPECT_FALSE(r1.timedOut);
  ExpectProfileKept(data);
  // Neither copy may have mistaken the shared store for a damaged one and moved it aside.
  for (auto& f : fs::directory_iterator(data))
    EXPECT_EQ(f.path().filename().string().find("corrupt"), std::string::npos) << f.path();
}

TEST(CommandLine, ALockedStoreIsShownOnTheHomeScreenAndLeftAsItIs) {
  Scratch s;
  fs::path data = s.dir / "data";
  SeedProfile(data);
  // A failed step would end the run with 1, so the exit status 0 below also proves that the notice
  // was on screen.
  WriteFile(s.dir / "notice.script",
            "wait-visible CanvasManager/UI/Menu/Home/Safe/Maps/Map0\n"
            "assert-text CanvasManager/UI/Menu/Home/Safe/Notice \"Progress is not being saved this time: another program is "
            "using the profile file.\"\n");
  {
    eng::test::RawStore other((data / "prefs.db").string());
    // The exclusive transaction holds the lock for the whole run, and the update writes each value
    // back unchanged. In this locking mode SQLite keeps the lock even after the rollback, so the
    // block ends the connection's scope before the profile is opened again.
    ASSERT_TRUE(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value;"));
    Result r = RunGame(Headless(data, {"--script", (s.dir / "notice.script").string()}));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, ::testing::HasSubstr("is left as it is"));
    other.Exec("ROLLBACK;");
  }
  ExpectProfileKept(data);
}

}  // namespace
