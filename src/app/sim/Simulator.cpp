/*
 * Plays a batch of autoplay matches in child processes and sums them up. RunSimulation settles
 * which maps, sides and seeds to play, queues one job per combination and keeps a limited number
 * of workers running. Each worker writes its result to a pipe; a single poll loop gathers that
 * text, reaps the process when the pipe ends and turns the text into a match summary or a failure
 * line. The summaries are tabulated once queue and running list are both empty, so one failed
 * match does not stop the others.
 */
#include "Simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "AutoplayRun.h"
#include "SimStats.h"
#include "UserBlueprint.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "game/autoplay/MatchSummary.h"

extern char** environ;

namespace fs = std::filesystem;

namespace app::sim {
namespace {

struct Job {
  int map = 0;
  bool hider = true;
  uint64_t seed = 0;
};

// A child process and what it has printed so far. `out` is the read end of its stdout pipe; the
// poll loop closes it at end of file and then waits for `pid`.
struct Worker {
  Job job;
  pid_t pid = -1;
  int out = -1;
  std::string text;
};

// The playable maps of the catalogue's map table (rows with an UnlockPrice of 0 or more),
// with their names.
bool PlayableMaps(const std::vector<fs::path>& roots, std::map<int, std::string>* maps, std::string* error) {
  for (const fs::path& root : roots) {
    const fs::path file = root / "Data" / "MapDatabase.json";
    std::ifstream in(file);
    if (!in) continue;
    // With exceptions turned off, malformed JSON comes back as a discarded value. A bad file in
    // the first folder that has one ends the search with an error; later folders are not tried.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("Data") || !j["Data"].is_array()) {
      *error = file.string() + ": not a map table (expected an object with a \"Data\" array)";
      return false;
    }
    // The map number is the row's position, so unplayable rows are counted too: prices of 0, -1
    // and 5 give maps 0 and 2.
    int i = 0;
    for (const auto& row : j["Data"]) {
      const bool playable = row.is_object() && row.value("UnlockPrice", -1) >= 0;
      if (playable) (*maps)[i] = row.value("MapName", "map " + std::to_string(i));
      ++i;
    }
    return true;
  }
  *error = "no Data/MapDatabase.json in the content folders";
  return false;
}

std::string SelfPath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("hideseek") : p.string();
}

// A worker plays catalogue map `job.map`, or the player's blueprint when `blueprint` is set
// (it checks the file again and writes the scene into its own data folder).
bool Spawn(const std::string& exe, const Job& job, const std::string& blueprint, Worker* w) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::vector<std::string> args = {exe,      "--autoplay", "--headless", "--quiet",      "--mute", "--json",
                                   "--no-analytics"};
  if (blueprint.empty()) args.insert(args.end(), {"--map", std::to_string(job.map)});
  else args.insert(args.end(), {"--blueprint", blueprint});
  args.insert(args.end(), {"--role", job.hider ? "hider" : "seeker", "--seed", std::to_string(job.seed)});
  // posix_spawn wants a null-terminated array of char pointers. These point into the strings of
  // `args`, which therefore must not grow or change from here on.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent drops its write end at once. While a copy stayed open, here or inherited by a
  // worker started later, reading would not reach end of file and the match would not be
  // collected.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  *w = {job, pid, fds[0], {}};
  return true;
}

void Bar(size_t done, size_t total, double elapsed) {
  const int width = 40;
  // 3 of 12 matches fill 40 * 3 / 12 = 10 characters; the format's precision cuts the hash string
  // to that length. A total of 0 shows a full bar.
  const int fill = total ? int(width * done / total) : width;
  std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu matches, %.0f s", fill, "########################################",
               width - fill, "", done, total, elapsed);
  std::fflush(stderr);
}

}  // namespace

int RunSimulation(const AppOptions& o, const std::vector<fs::path>& roots) {
  std::map<int, std::string> names;
  std::string error;
  if (!PlayableMaps(roots, &names, &error)) {
    std::fprintf(stderr, "hideseek: %s\n", error.c_str());
    return eng::ExitCode::BrokenContent;
  }
  std::vector<int> maps;
  // A player's blueprint is checked once here, as a match would check it, and measured in
  // place of the catalogue map it stands in for.
  std::string blueprint;
  if (!o.blueprint.empty()) {
    std::error_code ec;
    blueprint = fs::absolute(o.blueprint, ec).string();
    if (ec) blueprint = o.blueprint;
    auto scratch = TempDataDir::Make(&error);
    if (!scratch) {
      std::fprintf(stderr, "hideseek: %s\n", error.c_str());
      return eng::ExitCode::DataFolderUnusable;
    }
    std::vector<std::string> problems;
    // This build only validates the blueprint and tells which map number it takes. The workers are
    // given the blueprint's path, so the scratch folder need not outlive this block.
    auto user = BuildUserBlueprint(o.blueprint, roots, scratch->path(), &problems);
    if (!user) {
      for (const std::string& p : problems) std::fprintf(stderr, "%s\n", eng::Log::Bounded(p).c_str());
      std::fprintf(stderr, "hideseek: --blueprint %s: %zu problem(s); nothing was played\n",
                   eng::Log::Bounded(eng::Quoted(o.blueprint)).c_str(), problems.size());
      return eng::ExitCode::BadArguments;
    }
    for (const std::string& w : user->warnings) std::fprintf(stderr, "warning: %s\n", eng::Log::Bounded(w).c_str());
    const std::string stem = fs::path(user->scenePath).filename().string();  // UserMap<name>
    const std::string standsFor = names.count(user->mapIndex) ? names[user->mapIndex] : "map " + std::to_string(user->mapIndex);
    names = {{user->mapIndex, stem.substr(std::string("UserMap").size()) + " (as " + standsFor + ")"}};
    maps.push_back(user->mapIndex);
  } else if (o.map >= 0) {
    if (!names.count(o.map)) {
      std::fprintf(stderr, "hideseek: --map %d: no playable map with that number (the table has %zu playable)\n", o.map,
                   names.size());
      return eng::ExitCode::BadArguments;
    }
    maps.push_back(o.map);
  } else {
    for (auto& [m, n] : names) maps.push_back(m);
  }
  // true stands for hider. A given role leaves one side, otherwise both are played: two maps, both
  // sides and seeds 1 to 5 make 2 * 2 * 5 = 20 jobs.
  std::vector<bool> sides = o.roleGiven ? std::vector<bool>{!o.seeker} : std::vector<bool>{true, false};
  std::deque<Job> queue;
  for (int m : maps)
    for (bool h : sides)
      for (uint64_t s = o.seedFirst; s <= o.seedLast; ++s) queue.push_back({m, h, s});
  const size_t total = queue.size();
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one worker.
  const int jobs = o.jobs > 0 ? o.jobs : std::max(1, int(std::thread::hardware_concurrency()));
  const bool bar = isatty(STDERR_FILENO) && !o.json;
  const std::string exe = SelfPath();

  std::vector<autoplay::MatchSummary> results;
  std::vector<std::string> failures;
  std::vector<Worker> running;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  while (!queue.empty() || !running.empty()) {
    while (!queue.empty() && int(running.size()) < jobs) {
      Worker w;
      // A worker that cannot start counts as a failed match and its job is dropped, so the loop
      // moves on and the exit status still shows the failure.
      if (!Spawn(exe, queue.front(), blueprint, &w)) {
        failures.push_back("cannot start a worker process (" + exe + ")");
        queue.pop_front();
        continue;
      }
      queue.pop_front();
      running.push_back(std::move(w));
    }
    std::vector<pollfd> fds;
    for (auto& w : running) fds.push_back({w.out, POLLIN, 0});
    if (fds.empty()) break;
    poll(fds.data(), fds.size(), 200);
    // Going backwards keeps `fds[i]` and `running[i]` paired: erasing entry i shifts only the
    // entries after it, which were already handled.
    for (size_t i = running.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = running[i];
      char buf[4096];
      const ssize_t n = read(w.out, buf, sizeof buf);
      // A hang-up can arrive with text still in the pipe, so reading goes on, one buffer per
      // round, until read returns nothing more; only then is the worker finished.
      if (n > 0) {
        w.text.append(buf, size_t(n));
        continue;
      }
      close(w.out);
      int status = 0;
      waitpid(w.pid, &status, 0);
      const std::string what = "map " + std::to_string(w.job.map) + " as " + (w.job.hider ? "hider" : "seeker") +
                               " with seed " + std::to_string(w.job.seed);
      std::optional<autoplay::MatchSummary> s;
      std::string why;
      // Parsing starts at the last opening brace, so anything the worker printed before it is
      // skipped. A result needs a normal exit with status 0 as well as text that parses.
      const size_t brace = w.text.rfind('{');
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && brace != std::string::npos)
        s = autoplay::MatchSummary::FromJson(w.text.substr(brace), &why);
      if (s) {
        results.push_back(*s);
        if (o.json) std::printf("%s\n", s->ToJson().c_str());
      } else {
        failures.push_back(what + ": " + (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                                             : "killed by signal " + std::to_string(WTERMSIG(status))) +
                           (why.empty() ? "" : " (" + why + ")") + "; rerun it with: hideseek --autoplay --headless " +
                           (blueprint.empty() ? "--map " + std::to_string(w.job.map) : "--blueprint " + blueprint) + " --role " + (w.job.hider ? "hider" : "seeker") + " --seed " +
                           std::to_string(w.job.seed));
      }
      running.erase(running.begin() + long(i));
      if (bar) Bar(results.size() + failures.size(), total, elapsed());
    }
  }
  const double wall = elapsed();
  if (bar) std::fprintf(stderr, "\n");
  double simSeconds = 0;
  // Each frame counts as a sixtieth of a second: 7200 frames are 120 simulated seconds.
  for (const auto& r : results) simSeconds += double(r.frames) / 60.0;
  const auto cells = Tabulate(results);
  if (o.json) {
    for (const auto& c : cells) std::printf("%s\n", CellJson(c).c_str());
  } else {
    std::fputs(FormatTable(cells, names).c_str(), stdout);
    std::printf("%zu matches in %.1f s on %d workers: %.0f simulated seconds per wall second (from the player's set-up "
                "to the end)\n",
                results.size(), wall, jobs, wall > 0 ? simSeconds / wall : 0);
    if (!results.empty()) {
      std::vector<double> rates, p99s;
      double meanSum = 0;
      for (const auto& r : results) {
        rates.push_back(r.SimulatedPerWallSecond());
        p99s.push_back(r.frameMsP99);
        meanSum += r.frameMsMean;
      }
      // Once sorted, index size / 2 is the middle value, or the upper of the two middle ones: with
      // 4 matches it is the third. The check for empty results guards this indexing and the
      // division by the count.
      std::sort(rates.begin(), rates.end());
      std::sort(p99s.begin(), p99s.end());
      std::printf("frames in the workers: mean %.3f ms, p99 %.3f ms (median of the matches' p99, worst %.3f ms); one "
                  "match plays %.0f simulated seconds per wall second (median)\n",
                  meanSum / double(results.size()), p99s[p99s.size() / 2], p99s.back(), rates[rates.size() / 2]);
    }
  }
  for (const auto& f : failures) std::fprintf(stderr, "hideseek: a match failed: %s\n", f.c_str());
  return failures.empty() ? eng::ExitCode::Ok : eng::ExitCode::Failed;
}

}  // namespace app::sim
