// kill-harness: starts the real game on a scratch data folder running the profile-write
// workload (--profile-churn --ack-log), kills it with SIGKILL at random moments, and after
// every kill checks that
//   - the store passes SQLite's full integrity check,
//   - the next start finds every acknowledged change (the workload checks each field of the
//     profile as loaded against the changes acknowledged before the kill and prints
//     "profile-churn: verified ..." or "profile-churn: LOST ..."),
// and with --recovery, does the same while the game is replacing a damaged store: the
// store's key index is broken on purpose (every row stays readable), and the game is killed
// around the moment it moves the damaged file aside; and with --autoplay, kills headless
// autoplay matches (every playable map, both sides, one data folder) at moments spread over
// a whole match, start-up and the result's writes included. Autoplay keeps no side log, so
// after each of those kills the harness checks that the store passes its integrity check,
// that no key the store held before the match is gone, and that the game never had to move
// a damaged store aside; a last match runs to its end and must exit normally.
//
//   kill-harness --game PATH --work DIR [--kills N] [--recovery N] [--autoplay N] [--maps M] [--seed S]
//
// Prints one line of figures per phase; exits 0 when nothing was lost or damaged, 1 when
// something was, 2 on bad arguments or when the game cannot be run at all.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Settings {
  std::string game;
  fs::path work;
  int kills = 1000;
  int recovery = 0;
  int autoplay = 0;
  int maps = 5;  // playable maps the autoplay kills go round
  uint64_t seed = 1;
};

struct Figures {
  int kills = 0;             // processes killed
  int earlyExits = 0;        // runs that ended before the kill (a crash, a failed check)
  int verifiedStarts = 0;    // starts that checked the profile
  int lostFields = 0;        // "LOST" lines: acknowledged values missing at the next start
  int integrityFailures = 0; // stores failing PRAGMA integrity_check after a kill
  int missingStores = 0;     // no store at all after a kill (recovery runs)
  unsigned long long acknowledged = 0;  // the last acknowledged change
  int killsAfterAside = 0;   // recovery: kills that landed after the damaged store was moved aside
  int lostKeys = 0;          // autoplay: keys the store held before a match and not after its kill
  int recoveries = 0;        // autoplay: damaged stores the game had to move aside
  int matchesEnded = 0;      // autoplay: matches that reached their result before the kill
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

unsigned long long LastAck(const fs::path& ackLog) {
  std::string t = ReadAll(ackLog);
  size_t end = t.rfind('\n');
  if (end == std::string::npos) return 0;
  size_t begin = end == 0 ? std::string::npos : t.rfind('\n', end - 1);
  begin = begin == std::string::npos ? 0 : begin + 1;
  return std::strtoull(t.substr(begin, end - begin).c_str(), nullptr, 10);
}

// The store's integrity check: "ok", "missing", or what SQLite reports. The check runs on a
// copy of the file and its journal (as the next start would find them), so that it neither
// needs write access to the original nor changes it.
std::string Integrity(const fs::path& db) {
  std::error_code ec;
  if (!fs::exists(db, ec)) return "missing";
  const fs::path dir = db.parent_path().parent_path() / "check";
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path copy = dir / db.filename();
  fs::copy_file(db, copy);
  if (fs::exists(db.string() + "-wal", ec)) fs::copy_file(db.string() + "-wal", copy.string() + "-wal");
  sqlite3* h = nullptr;
  std::string out;
  if (sqlite3_open_v2(copy.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out = std::string("cannot open: ") + sqlite3_errmsg(h);
    sqlite3_close(h);
    return out;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(h, "PRAGMA integrity_check;", -1, &s, nullptr) != SQLITE_OK) {
    out = sqlite3_errmsg(h);
  } else {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      auto t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      out += (out.empty() ? "" : "; ") + std::string(t ? t : "");
    }
    if (rc != SQLITE_DONE) out += std::string(out.empty() ? "" : "; ") + sqlite3_errmsg(h);
  }
  sqlite3_finalize(s);
  sqlite3_close(h);
  fs::remove_all(dir, ec);
  return out;
}

// Breaks the store's key index (its root page is overwritten) and leaves the table whole.
bool BreakIndex(const fs::path& db, std::string* why) {
  sqlite3* h = nullptr;
  long long root = 0, pageSize = 0;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT rootpage FROM sqlite_master WHERE type='index' AND tbl_name='prefs';", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      root = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(h, "PRAGMA page_size;", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      pageSize = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(h);
  if (root <= 1 || pageSize <= 0) {
    *why = "the store has no key index to break";
    return false;
  }
  int fd = ::open(db.c_str(), O_WRONLY);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  std::vector<unsigned char> junk(size_t(pageSize), 0x55);
  junk[0] = 0x0a;  // still an index leaf, with nonsense cells
  bool ok = ::pwrite(fd, junk.data(), junk.size(), off_t((root - 1) * pageSize)) == ssize_t(junk.size());
  ::fsync(fd);
  ::close(fd);
  if (!ok) *why = "cannot write the page";
  return ok;
}

std::vector<std::string> ChurnArgs(const Settings& s, const fs::path& dataDir, const fs::path& ackLog, long long frames,
                                   uint64_t seed) {
  std::vector<std::string> args = {s.game, "--headless", "--quiet", "--mute", "--data-dir", dataDir.string(),
                                   "--profile-churn", "--ack-log", ackLog.string(), "--seed", std::to_string(seed)};
  if (frames >= 0) args.insert(args.end(), {"--frames", std::to_string(frames)});
  return args;
}

// One headless autoplay match: map `i` modulo the maps, sides taking turns.
std::vector<std::string> AutoplayArgs(const Settings& s, const fs::path& dataDir, int i, uint64_t seed) {
  return {s.game, "--headless", "--quiet", "--mute", "--data-dir", dataDir.string(), "--autoplay",
          "--map", std::to_string(i % s.maps), "--role", (i / s.maps) % 2 ? "seeker" : "hider",
          "--seed", std::to_string(seed)};
}

class Game {
 public:
  // Starts the game; its output goes to `log`.
  Game(const Settings& s, const fs::path& dataDir, const fs::path& ackLog, const fs::path& log, long long frames,
       uint64_t seed)
      : Game(ChurnArgs(s, dataDir, ackLog, frames, seed), log) {}
  // Any command line; args[0] is the game.
  Game(std::vector<std::string> args, const fs::path& log) {
    // Gone before the start, so that nothing of an earlier run is read as this one's.
    std::error_code ec;
    fs::remove(log, ec);
    started_ = Clock::now();
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      std::_Exit(127);
    }
  }
  // True while it runs.
  bool Running() {
    if (done_) return false;
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) {
      done_ = true;
      status_ = st;
    }
    return !done_;
  }
  void Kill() {
    if (Running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      done_ = true;
      killed_ = true;
    }
  }
  int Wait() {
    if (!done_) ::waitpid(pid_, &status_, 0);
    done_ = true;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  bool killed() const { return killed_; }
  double Elapsed() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

 private:
  pid_t pid_ = -1;
  bool done_ = false, killed_ = false;
  int status_ = 0;
  Clock::time_point started_;
};

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Reads what one run said about the profile it loaded.
void Tally(const fs::path& log, Figures& f, const char* phase, int run) {
  std::string t = ReadAll(log);
  f.verifiedStarts += Count(t, "profile-churn: verified");
  int lost = Count(t, "profile-churn: LOST");
  f.lostFields += lost;
  if (lost > 0) std::fprintf(stderr, "%s run %d lost values; its output:\n%s\n", phase, run, t.c_str());
}

bool AsideExists(const fs::path& dataDir) {
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dataDir, ec))
    if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) return true;
  return false;
}

// Runs the game to a normal end; false (and the output shown) when it does not verify.
bool CleanRun(const Settings& s, const fs::path& data, const fs::path& ack, const fs::path& log, Figures& f,
              const char* phase, int run) {
  Game g(s, data, ack, log, 20, s.seed + 7919 * uint64_t(run + 2));
  int rc = g.Wait();
  Tally(log, f, phase, run);
  std::string t = ReadAll(log);
  if (rc != 0 || Count(t, "profile-churn: verified") == 0) {
    std::fprintf(stderr, "%s run %d: the game exited %d without verifying the profile; its output:\n%s\n", phase, run,
                 rc, t.c_str());
    return false;
  }
  return true;
}

void Print(const char* phase, const Figures& f, int runs) {
  std::printf(
      "%s: %d kills, %d early exits, %d verified starts, %d lost values, %d integrity failures, %d missing stores, "
      "%llu changes acknowledged%s\n",
      phase, f.kills, f.earlyExits, f.verifiedStarts, f.lostFields, f.integrityFailures, f.missingStores,
      f.acknowledged,
      runs > 0 ? (", " + std::to_string(f.killsAfterAside) + " kills after the damaged store was moved aside").c_str() : "");
}

bool Bad(const Figures& f) {
  return f.earlyExits || f.lostFields || f.integrityFailures || f.missingStores || f.lostKeys || f.recoveries;
}

// Kills the running workload N times.
bool KillRun(const Settings& s, Figures& f) {
  const fs::path dir = s.work / "kill", data = dir / "data", ack = dir / "ack.log", log = dir / "run.log";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(data);
  std::mt19937_64 rng(s.seed);
  // How long a start takes to reach the workload sets the range of kill moments: from the
  // process start (before the store opens) to well into the writes.
  Figures probe;
  if (!CleanRun(s, data, ack, log, probe, "kill", -1)) return false;
  double startup = 0;
  {
    Game g(s, data, ack, log, -1, s.seed);
    while (g.Running() && Count(ReadAll(log), "profile-churn: verified") == 0 && g.Elapsed() < 60) Sleep(0.002);
    startup = g.Elapsed();
    g.Kill();
  }
  std::printf("kill: a start reaches the writes after %.2f s; kills fall in the first %.2f s\n", startup, startup * 2);
  std::uniform_real_distribution<double> when(0, startup * 2);
  for (int i = 0; i < s.kills; ++i) {
    fs::path runLog = dir / ("run-" + std::to_string(i % 2) + ".log");
    Game g(s, data, ack, runLog, -1, s.seed + uint64_t(i));
    double at = when(rng);
    while (g.Running() && g.Elapsed() < at) Sleep(0.001);
    if (!g.Running()) {
      ++f.earlyExits;
      std::fprintf(stderr, "kill %d: the game ended by itself (%d) before the kill; its output:\n%s\n", i, g.Wait(),
                   ReadAll(runLog).c_str());
    } else {
      g.Kill();
      ++f.kills;
    }
    Tally(runLog, f, "kill", i);
    if (std::string r = Integrity(data / "prefs.db"); r != "ok") {
      ++f.integrityFailures;
      std::fprintf(stderr, "kill %d: the store fails its integrity check: %s\n", i, r.c_str());
    }
    if (Bad(f) && f.lostFields + f.integrityFailures + f.earlyExits > 20) break;  // enough to look at
  }
  if (!CleanRun(s, data, ack, log, f, "kill", s.kills)) ++f.earlyExits;
  f.acknowledged = LastAck(ack);
  return true;
}

// Kills the game while it replaces a damaged store.
bool RecoveryRun(const Settings& s, Figures& f) {
  const fs::path dir = s.work / "recovery", data = dir / "data", ack = dir / "ack.log", log = dir / "run.log";
  const fs::path tmplDb = dir / "damaged.db", tmplAck = dir / "damaged.ack";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(data);
  Figures setup;
  if (!CleanRun(s, data, ack, log, setup, "recovery", -1)) return false;
  std::string why;
  if (!BreakIndex(data / "prefs.db", &why)) {
    std::fprintf(stderr, "recovery: %s\n", why.c_str());
    return false;
  }
  if (Integrity(data / "prefs.db") == "ok") {
    std::fprintf(stderr, "recovery: the damaged store still passes its integrity check\n");
    return false;
  }
  fs::copy_file(data / "prefs.db", tmplDb, fs::copy_options::overwrite_existing);
  fs::copy_file(ack, tmplAck, fs::copy_options::overwrite_existing);
  auto reset = [&] {
    fs::remove_all(data, ec);
    fs::create_directories(data);
    fs::copy_file(tmplDb, data / "prefs.db");
    fs::copy_file(tmplAck, ack, fs::copy_options::overwrite_existing);
  };
  // A reference recovery: every value comes back, and the moment the damaged file is moved
  // aside is measured.
  reset();
  double asideAt = 0;
  {
    Game g(s, data, ack, log, 20, s.seed);
    while (g.Running() && !AsideExists(data) && g.Elapsed() < 60) Sleep(0.0005);
    asideAt = g.Elapsed();
    g.Wait();
  }
  std::printf("recovery: the damaged store is moved aside %.3f s after the start\n", asideAt);
  Figures ref;
  if (!CleanRun(s, data, ack, log, ref, "recovery", -2) || ref.lostFields) {
    std::fprintf(stderr, "recovery: the reference recovery did not bring every value back\n");
    return false;
  }
  std::mt19937_64 rng(s.seed ^ 0x9e3779b97f4a7c15ULL);
  std::uniform_real_distribution<double> when(asideAt * 0.8, asideAt * 1.2 + 0.02);
  for (int i = 0; i < s.recovery; ++i) {
    reset();
    fs::path runLog = dir / "kill.log";
    Game g(s, data, ack, runLog, -1, s.seed + uint64_t(i));
    double at = when(rng);
    while (g.Running() && g.Elapsed() < at) Sleep(0.0002);
    if (!g.Running()) {
      ++f.earlyExits;
      std::fprintf(stderr, "recovery %d: the game ended by itself (%d); its output:\n%s\n", i, g.Wait(),
                   ReadAll(runLog).c_str());
    } else {
      g.Kill();
      ++f.kills;
    }
    if (AsideExists(data)) ++f.killsAfterAside;
    Tally(runLog, f, "recovery", i);
    // Between moving the damaged store aside and renaming its replacement into place, the
    // complete replacement is the store (the next start puts it in place).
    const bool between = !fs::exists(data / "prefs.db") && fs::exists(data / "prefs.db.recovered");
    std::string r = Integrity(data / (between ? "prefs.db.recovered" : "prefs.db"));
    // Before the store is replaced the damaged one is still there, failing its check as
    // it did; that is not the kill's doing. Anything else must pass.
    bool untouched = !between && !AsideExists(data) && fs::exists(data / "prefs.db") &&
                     ReadAll(data / "prefs.db") == ReadAll(tmplDb);
    if (r == "missing") {
      ++f.missingStores;
      std::fprintf(stderr, "recovery %d: no store left after the kill\n", i);
    } else if (r != "ok" && !untouched) {
      ++f.integrityFailures;
      std::fprintf(stderr, "recovery %d: the store fails its integrity check: %s\n", i, r.c_str());
    }
    if (!CleanRun(s, data, ack, log, f, "recovery", i)) ++f.earlyExits;
    if (std::string r2 = Integrity(data / "prefs.db"); r2 != "ok") {
      ++f.integrityFailures;
      std::fprintf(stderr, "recovery %d: after the next start the store fails its check: %s\n", i, r2.c_str());
    }
    if (f.lostFields + f.integrityFailures + f.earlyExits + f.missingStores > 20) break;
  }
  f.acknowledged = LastAck(ack);
  return true;
}


// The keys of the store (read from a copy, as Integrity does); empty when it cannot be read.
// The reminders' keys ("ALARM_...") are left out: every start clears them and registers the
// month's reminders again, one per frame, so a kill in between rightly leaves fewer.
std::vector<std::string> StoredKeys(const fs::path& db) {
  std::vector<std::string> keys;
  std::error_code ec;
  if (!fs::exists(db, ec)) return keys;
  const fs::path dir = db.parent_path().parent_path() / "keys";
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path copy = dir / db.filename();
  fs::copy_file(db, copy);
  if (fs::exists(db.string() + "-wal", ec)) fs::copy_file(db.string() + "-wal", copy.string() + "-wal");
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT key FROM prefs WHERE key NOT LIKE 'ALARM\\_%' ESCAPE '\\' ORDER BY key;", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  fs::remove_all(dir, ec);
  return keys;
}

// Kills headless autoplay matches N times on one data folder.
bool AutoplayRun(const Settings& s, Figures& f) {
  const fs::path dir = s.work / "autoplay", data = dir / "data", log = dir / "match.log";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(data);
  // A whole match, run to its end, sets the range of kill moments and gives the first keys.
  double match = 0;
  {
    Game g(AutoplayArgs(s, data, 0, s.seed), log);
    const int rc = g.Wait();
    match = g.Elapsed();
    if (rc != 0) {
      std::fprintf(stderr, "autoplay: a whole match exited %d; its output:\n%s\n", rc, ReadAll(log).c_str());
      return false;
    }
  }
  std::printf("autoplay: a whole match takes %.2f s; kills fall in the first %.2f s\n", match, match * 1.1);
  std::mt19937_64 rng(s.seed ^ 0xa0761d6478bd642fULL);
  std::uniform_real_distribution<double> when(0, match * 1.1);
  std::vector<std::string> keys = StoredKeys(data / "prefs.db");
  for (int i = 0; i < s.autoplay; ++i) {
    const fs::path runLog = dir / ("match-" + std::to_string(i % 2) + ".log");
    Game g(AutoplayArgs(s, data, i + 1, s.seed + uint64_t(i) + 1), runLog);
    const double at = when(rng);
    while (g.Running() && g.Elapsed() < at) Sleep(0.001);
    if (!g.Running()) {
      if (const int rc = g.Wait(); rc != 0) {
        ++f.earlyExits;
        std::fprintf(stderr, "autoplay %d: the match exited %d; its output:\n%s\n", i, rc, ReadAll(runLog).c_str());
      } else {
        ++f.matchesEnded;
      }
    } else {
      g.Kill();
      ++f.kills;
    }
    if (std::string r = Integrity(data / "prefs.db"); r != "ok") {
      ++f.integrityFailures;
      std::fprintf(stderr, "autoplay %d: the store fails its integrity check: %s\n", i, r.c_str());
    }
    if (AsideExists(data)) {
      ++f.recoveries;
      std::fprintf(stderr, "autoplay %d: the game moved a damaged store aside; its output:\n%s\n", i,
                   ReadAll(runLog).c_str());
      for (auto& e : fs::directory_iterator(data, ec))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) fs::rename(e.path(), dir / e.path().filename(), ec);
    }
    std::vector<std::string> now = StoredKeys(data / "prefs.db");
    for (const std::string& k : keys)
      if (!std::binary_search(now.begin(), now.end(), k)) {
        ++f.lostKeys;
        std::fprintf(stderr, "autoplay %d: the key %s is gone\n", i, k.c_str());
      }
    keys = std::move(now);
    if (f.lostKeys + f.integrityFailures + f.earlyExits + f.recoveries > 20) break;
  }
  // The next start after the last kill plays a whole match from that store.
  Game g(AutoplayArgs(s, data, s.autoplay + 1, s.seed + uint64_t(s.autoplay) + 1), log);
  if (const int rc = g.Wait(); rc != 0 || AsideExists(data)) {
    ++f.earlyExits;
    std::fprintf(stderr, "autoplay: the match after the last kill exited %d; its output:\n%s\n", rc, ReadAll(log).c_str());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kill-harness: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--game") s.game = next();
    else if (a == "--work") s.work = next();
    else if (a == "--kills") s.kills = std::atoi(next().c_str());
    else if (a == "--recovery") s.recovery = std::atoi(next().c_str());
    else if (a == "--autoplay") s.autoplay = std::atoi(next().c_str());
    else if (a == "--maps") s.maps = std::atoi(next().c_str());
    else if (a == "--seed") s.seed = std::strtoull(next().c_str(), nullptr, 10);
    else {
      std::fprintf(stderr, "usage: kill-harness --game PATH --work DIR [--kills N] [--recovery N] [--autoplay N] [--maps M] [--seed S]\n");
      return 2;
    }
  }
  if (s.game.empty() || s.work.empty() || s.kills < 0 || s.recovery < 0 || s.autoplay < 0 || s.maps < 1) {
    std::fprintf(stderr, "usage: kill-harness --game PATH --work DIR [--kills N] [--recovery N] [--autoplay N] [--maps M] [--seed S]\n");
    return 2;
  }
  s.game = fs::absolute(s.game).string();
  fs::create_directories(s.work);
  bool bad = false;
  if (s.kills > 0) {
    Figures f;
    if (!KillRun(s, f)) return 2;
    Print("kill", f, 0);
    bad |= Bad(f);
  }
  if (s.recovery > 0) {
    Figures f;
    if (!RecoveryRun(s, f)) return 2;
    Print("recovery", f, 1);
    bad |= Bad(f);
  }
  if (s.autoplay > 0) {
    Figures f;
    if (!AutoplayRun(s, f)) return 2;
    std::printf("autoplay: %d kills, %d matches ended before their kill, %d early exits, %d integrity failures, "
                "%d lost keys, %d damaged stores moved aside\n",
                f.kills, f.matchesEnded, f.earlyExits, f.integrityFailures, f.lostKeys, f.recoveries);
    bad |= Bad(f);
  }
  return bad ? 1 : 0;
}
