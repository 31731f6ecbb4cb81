/*
 * Turns the command line into an AppOptions value or a single error message, and supplies the help
 * text and the default data folder. ParseOptions works in two stages. It first reads the arguments
 * from left to right, checking each value by itself. It then checks the finished options against
 * each other, so most conflicts are found whatever order the flags came in. The second stage also
 * fills in settings that one flag implies for another, and its checks depend on that order. The
 * first problem ends the parse and no partly filled options are returned.
 */
#include "AppOptions.h"

#include "engine/core/Log.h"

#include <charconv>
#include <type_traits>
#include <cstdlib>
#include <functional>
#include <map>

namespace app {
namespace {

// The one number parser of every flag: plain decimal digits, an optional leading '-', and
// for real numbers a fraction and an exponent. No spaces, '+', hex, inf or nan; a value
// that does not fit the type (1e-400, 1e400) or lies outside [lo, hi] is refused.
template <class T>
bool ParseNumber(const std::string& s, T lo, T hi, T* out) {
  // An empty value is refused here, so callers that read numbers need no check of their own for
  // it. The length cap bounds the work on absurdly long input.
  if (s.empty() || s.size() > 64) return false;
  // from_chars would accept inf and nan for real numbers; this filter refuses their letters first.
  // For whole numbers it also refuses '.', 'e' and 'E', so 1e3 is not a frame count.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '-' || (std::is_floating_point_v<T> && (c == '.' || c == 'e' || c == 'E'))))
      return false;
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Parsing must use up the whole string: in "1-2" or "1e" the parser stops early and p falls
  // short of the end. An overflow shows up in ec. *out is written only after all checks, so a
  // refused value leaves the caller's default alone.
  if (ec != std::errc() || p != s.data() + s.size() || !(v >= lo && v <= hi)) return false;
  *out = v;
  // Reached only with *out set to a value inside [lo, hi], so callers can narrow it to int without
  // another check when hi fits.
  return true;
}

// The SDK stand-ins' flags: NotMine when args[i] is none of them, Bad with *error filled.
enum class StandInFlag { NotMine, Taken, Bad };
// Takes i by reference because a flag with a value uses up two arguments. *error is written only
// for Bad.
StandInFlag ParseStandInOption(const std::vector<std::string>& args, size_t& i, AppOptions& o, std::string* error) {
  const std::string& a = args[i];
  if (a == "--no-analytics") o.noAnalytics = true;
  else if (a == "--remote-unavailable") o.remoteUnavailable = true;
  else if (a == "--remote-fetch-fails") o.remoteFetchFails = true;
  else if (a == "--remote-config") {
    // A missing value and an empty one are refused alike, and i is not moved in either case.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      *error = a + " needs a value (a JSON file of remote values)";
      return StandInFlag::Bad;
    }
    // Leaves i on the value; the loop in ParseOptions then steps past it to the next flag.
    o.remoteConfigFile = args[++i];
  } else {
    return StandInFlag::NotMine;
  }
  return StandInFlag::Taken;
}

}  // namespace

// A value from the command line as it is echoed in an error: quoted, escaped, shortened.
std::string Shown(const std::string& v) { return eng::Quoted(v, 60, '\''); }

// Kept in step with the parser by hand: a flag added to ParseOptions does not appear here on its
// own, and the ranges and defaults quoted here are separate from those in the code. DefaultDataDir
// is called each time, so the text shows the folder for the current environment.
std::string UsageText() {
  return "usage: hideseek [options]\n"
         "  --headless           run without a window, sound or GL (also used when no display is found)\n"
         "  --frames N           stop after N frames\n"
         "  --seconds T          stop after T seconds of game time\n"
         "  --seed N             seed for the random generator (default: from the clock)\n"
         "  --data-dir DIR       where the profile and logs live (default: " + DefaultDataDir() + ")\n"
         "  --screenshot PATH    write the last frame as PNG when the run stops\n"
         "  --scene PATH         open this scene (e.g. Scenes/Demo) instead of the main one\n"
         "  --script FILE        drive the screens with a script (tap, type, drag, wait, screenshot, assert);\n"
         "                       exits 1 naming the failed step\n"
         "  --map N              start a match on map N (0 = the first map) instead of the Home screen\n"
         "  --role hider|seeker  with --map or --blueprint: the side to play (default hider)\n"
         "  --blueprint FILE     check a map blueprint of your own (docs/MAPS.md) and play it as the\n"
         "                       catalogue map its \"mapName\" names; problems are listed as\n"
         "                       FILE: /path: what is wrong (exit 2); with --simulate its matches\n"
         "                       are measured instead of the catalogue's maps\n"
         "  --gallery            show every skin with its parts and hammer, and every room object\n"
         "  --width W --height H window size (default 1280 x 720)\n"
         "  --safe-area L,B,R,T  simulate a phone's notch and bars: pixels covered at the left, bottom,\n"
         "                       right and top edges (default: the whole window is safe)\n"
         "  --fullscreen         fullscreen window (F11 or Alt+Enter switch it while playing; the\n"
         "                       window's size, place and fullscreen state are remembered in\n"
         "                       DIR/window.json)\n"
         "  --mute               no sound\n"
         "  --ads-config FILE    settings of the ad stand-in (fill rate, latency, viewer ...; see docs/ADS.md);\n"
         "                       default: ads.json in the data folder when it exists\n"
         "  --ads KEY=VALUE      one ad stand-in setting, over the file: --ads viewer=close_early,\n"
         "                       --ads rewarded.fillRate=0, --ads latency=[0.2,1] (repeatable)\n"
         "  --quiet              switch the debug log off (errors are still shown)\n"
         "  --list-notifications print the scheduled reminders (local time, soonest first) and exit\n"
         "  --no-analytics       write no analytics or attribution events (files in DIR/analytics)\n"
         "  --remote-config FILE remote configuration values (JSON object); without it the fetch fails\n"
         "  --remote-unavailable the remote-configuration service does not start\n"
         "  --remote-fetch-fails every remote fetch fails (the defaults apply)\n"
         "  --profile-churn      developer: write every kind of profile change in a loop (crash harness)\n"
         "  --ack-log FILE       with --profile-churn: append each change's number once it is saved\n"
         "  --autoplay           a bot plays the player's side of one match (--map, default 0; --role)\n"
         "                       and prints its progress and the result; the tutorial is skipped\n"
         "  --autoplay-matches   with --script: a bot plays the player's side of every match the\n"
         "                       script starts (the tutorial's too); the script answers the screens\n"
         "  --record FILE        autoplay and write the match's replay to FILE\n"
         "  --replay FILE        play a recorded match back (its map, side and seed), checking every frame\n"
         "  --replay-trace FILE  with --record or --replay: write the match state a line a frame, to compare runs\n"
         "  --screenshot-every T DIR  with --autoplay in a window: a PNG into DIR every T seconds\n"
         "  --simulate N         N whole autoplay matches per map and side, headless on every core;\n"
         "                       prints win rates with 95 % intervals (see docs/SIMULATION.md)\n"
         "  --seeds A..B         with --simulate: the seeds A to B (instead of --seed S .. S+N-1)\n"
         "  --jobs J             with --simulate: J worker processes (default: one per core)\n"
         "  --json               with --autoplay or --simulate: one JSON line per match\n"
         "  --soak N             developer: N autoplay matches in this process over every map and side,\n"
         "                       sampling objects, pool and memory after each (scripts/reliability soak)\n"
         "  --version            print the game's version and exit\n"
         "  --help               this text\n"
         "exit status:\n"
         "  0  the run did what was asked\n"
         "  1  a script step failed or the screenshot could not be written\n"
         "  2  bad arguments: an unknown flag, a bad value, flags that cannot go together\n"
         "     (--map with --scene or --gallery, --role without --map), a --map that is past the\n"
         "     last map or only announced, a --script or --scene that cannot be used\n"
         "  3  broken content: a catalogue table or another content file is missing, too big or\n"
         "     wrong (one line names the file and the field)\n"
         "  4  the data folder cannot be created or is not a folder\n"
         "  5  the game is already running with this data folder\n";
}

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset, otherwise the folder would land directly
  // under the root directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tolvik-hideseek";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tolvik-hideseek";
  // With neither variable usable the folder is relative, so it depends on the directory the
  // program was started from.
  return ".tolvik-hideseek";
}

// Expects the arguments without the program name, since element 0 is already read as a flag. On
// failure it returns nullopt with *error set. A flag given twice simply overwrites its earlier
// value, except --ads, which collects them.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  AppOptions o;
  bool roleGiven = false;
  // Filled by --scene and --gallery only; empty means that neither was given.
  std::string sceneFlag;  // the flag that chose the scene, for a conflict message
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the argument after the flag and moves i onto it. It takes that argument whatever it
    // looks like, even with a leading '-', so "--frames -5" reaches the range check and gets a
    // message about the value. Null means the error is already written.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value (" + what + ")";
        return nullptr;
      }
      // Only i changes: a still refers to the flag, because args is const and its elements do not
      // move. Messages built after this can therefore still name the flag.
      return &args[++i];
    };
    // Writes the error and yields nullopt, so a branch can refuse a value in one return statement.
    // The text continues "expected ...", which is why callers pass a noun phrase.
    auto bad = [&](const std::string& v, const char* expected) {
      *error = "bad value " + Shown(v) + " for " + a + ": expected " + expected;
      return std::nullopt;
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--mute") o.mute = true;
    else if (a == "--quiet") o.debugLog = false;
    else if (a == "--gallery") {
      // Compares with the flag itself so that repeating --gallery is harmless, while --scene
      // before it is a conflict. The --scene branch does the same for the opposite order.
      if (!sceneFlag.empty() && sceneFlag != a) {
        *error = "--gallery and " + sceneFlag + " cannot go together: both choose the scene";
        return std::nullopt;
      }
      sceneFlag = a;
      o.scene = "Scenes/Gallery";
    }
    else if (a == "--list-notifications") o.listNotifications = true;
    else if (a == "--profile-churn") o.profileChurn = true;
    else if (a == "--ack-log") {
      auto v = value("a file");
      if (!v) return std::nullopt;
      if (v->empty()) return bad(*v, "a file path");
      o.ackLog = *v;
    }
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--soak") {
      auto v = value("a number of matches");
      if (!v) return std::nullopt;
      // Parsed as long long and narrowed afterwards; the upper limit of 100000 makes the cast to
      // int lossless.
      long long n = 0;
      if (!ParseNumber(*v, 1LL, 100000LL, &n)) return bad(*v, "a number of matches from 1 to 100000");
      o.soak = static_cast<int>(n);
      // A soak run is an autoplay run, so the later autoplay rules, including the default map and
      // the ban on scripts, apply to it as well.
      o.autoplay = true;
    }
    else if (a == "--autoplay-matches") o.autoplayMatches = true;
    else if (a == "--json") o.json = true;
    else if (a == "--record" || a == "--replay") {
      auto v = value("a replay file");
      if (!v) return std::nullopt;
      if (v->empty()) return bad(*v, "a replay file path");
      (a == "--record" ? o.recordPath : o.replayPath) = *v;
    } else if (a == "--replay-trace") {
      auto v = value("a trace file");
      if (!v) return std::nullopt;
      if (v->empty()) return bad(*v, "a trace file path");
      o.replayTrace = *v;
    } else if (a == "--screenshot-every") {
      auto v = value("seconds and a folder");
      if (!v) return std::nullopt;
      // The usual trailing-zero and exponent forms work here, so 0.5 and 5e-1 mean the same. The
      // lower limit also keeps the value above 0, which later checks use as the sign that the flag
      // was given.
      if (!ParseNumber(*v, 0.1, 1e6, &o.screenshotEvery)) return bad(*v, "a number of seconds, 0.1 or more");
      // The second call takes the argument after the seconds, because the first one already moved
      // i: "--screenshot-every 5 shots" uses up three arguments in all.
      auto d = value("a folder for the pictures");
      if (!d) return std::nullopt;
      if (d->empty()) return bad(*d, "a folder path");
      o.screenshotDir = *d;
    } else if (a == "--simulate") {
      auto v = value("a number of matches");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, 1LL, 1000000LL, &o.simulate)) return bad(*v, "a number of matches from 1 to 1000000");
    } else if (a == "--jobs") {
      auto v = value("a number of worker processes");
      if (!v) return std::nullopt;
      long long j = 0;
      if (!ParseNumber(*v, 1LL, 1024LL, &j)) return bad(*v, "a number of worker processes from 1 to 1024");
      o.jobs = static_cast<int>(j);
    } else if (a == "--seeds") {
      auto v = value("a seed range A..B");
      if (!v) return std::nullopt;
      // Splits at the first "..", so 1..200 gives "1" and "200". In 5...9 the second half is ".9",
      // which the whole-number parser refuses, as it does an empty half.
      const size_t dots = v->find("..");
      long long lo = 0, hi = 0;
      // The order of the tests matters: substr needs a real position, and the comparisons need lo
      // and hi parsed. Both ends belong to the range, so a difference of 999999 is the largest
      // allowed and means 1000000 seeds.
      if (dots == std::string::npos || !ParseNumber(v->substr(0, dots), 0LL, 1LL << 62, &lo) ||
          !ParseNumber(v->substr(dots + 2), 0LL, 1LL << 62, &hi) || hi < lo || hi - lo >= 1000000)
        return bad(*v, "a seed range A..B with 0 <= A <= B and at most 1000000 seeds, e.g. 1..200");
      o.seedFirst = static_cast<uint64_t>(lo);
      o.seedLast = static_cast<uint64_t>(hi);
      // Needed besides the two numbers because 0..0 is a valid range and could not be told from no
      // range by its values.
      o.seedsGiven = true;
    }
    else if (a == "--frames") {
      auto v = value("a whole number of frames");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, 0LL, 1LL << 40, &o.frames)) return bad(*v, "a whole number of frames, 0 or more");
    } else if (a == "--seconds") {
      auto v = value("seconds");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, 0.0, 1e7, &o.seconds)) return bad(*v, "a number of seconds, 0 or more");
    } else if (a == "--seed") {
      auto v = value("a whole number");
      if (!v) return std::nullopt;
      long long s = 0;
      // The limit of 2 to the power 62 leaves room for the last seed of a simulation to be
      // computed by adding the match count without overflow.
      if (!ParseNumber(*v, 0LL, 1LL << 62, &s)) return bad(*v, "a whole number, 0 or more");
      o.seed = static_cast<uint64_t>(s);
      // Tells a typed --seed 0 from no seed at all.
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      auto v = value("a folder");
      if (!v) return std::nullopt;
      if (v->empty()) return bad(*v, "a folder path");
      o.dataDir = *v;
    } else if (a == "--screenshot") {
      auto v = value("a PNG file path");
      if (!v) return std::nullopt;
      if (v->empty()) return bad(*v, "a PNG file path");
      o.screenshot = *v;
    } else if (a == "--script") {
      auto v = value("a script file");
      if (!v) return std::nullopt;
      if (v->empty()) return bad(*v, "a script file path");
      o.script = *v;
    } else if (a == "--map") {
      auto v = value("a map number");
      if (!v) return std::nullopt;
      long long m = 0;
      // Checks only the form of the number; whether such a map exists is not decided here.
      if (!ParseNumber(*v, 0LL, 999LL, &m)) return bad(*v, "a map number, 0 or more");
      o.map = static_cast<int>(m);
    } else if (a == "--blueprint") {
      const std::string* v = value("a map blueprint file");
      if (!v) return std::nullopt;
      if (v->empty()) return bad(*v, "a file name");
      o.blueprint = *v;
    } else if (a == "--role") {
      auto v = value("hider or seeker");
      if (!v) return std::nullopt;
      if (*v != "hider" && *v != "seeker") return bad(*v, "hider or seeker");
      o.seeker = *v == "seeker";
      // The side alone cannot show whether the flag was used, because hider is also the default.
      roleGiven = true;
    } else if (a == "--ads-config") {
      auto v = value("a JSON file");
      if (!v) return std::nullopt;
      if (v->empty()) return bad(*v, "a JSON file path");
      o.adsConfig = *v;
    } else if (a == "--ads") {
      auto v = value("KEY=VALUE");
      if (!v) return std::nullopt;
      // Requires just an '=' somewhere; the key and the value are passed on unread.
      if (v->find('=') == std::string::npos) return bad(*v, "KEY=VALUE, e.g. rewarded.fillRate=0");
      // Appended in command-line order, so repeated settings keep their sequence.
      o.adsSettings.push_back(*v);
    } else if (a == "--scene") {
      auto v = value("a scene resource path");
      if (!v) return std::nullopt;
      if (v->empty()) return bad(*v, "a scene resource path such as Scenes/Demo");
      if (!sceneFlag.empty() && sceneFlag != a) {
        *error = "--scene and " + sceneFlag + " cannot go together: both choose the scene";
        return std::nullopt;
      }
      sceneFlag = a;
      o.scene = *v;
    } else if (a == "--width" || a == "--height") {
      auto v = value("pixels");
      if (!v) return std::nullopt;
      long long px = 0;
      if (!ParseNumber(*v, 64LL, 16384LL, &px)) return bad(*v, "a size in pixels from 64 to 16384");
      (a == "--width" ? o.width : o.height) = static_cast<int>(px);
      // Marks the size as typed, even when it equals the default or only one of the two flags was
      // given.
      o.sizeGiven = true;
    } else if (a == "--safe-area") {
      auto v = value("four pixel insets L,B,R,T");
      if (!v) return std::nullopt;
      std::vector<std::string> parts;
      size_t from = 0;
      // Cuts at each comma and keeps empty pieces. For 0,100,0,80 it pushes "0", "100" and "0" and
      // leaves from at 8, where "80" begins.
      for (size_t comma; (comma = v->find(',', from)) != std::string::npos; from = comma + 1)
        parts.push_back(v->substr(from, comma - from));
      // The piece after the last comma has no comma to end it. After a trailing comma it is empty,
      // which still counts as a part and then fails as a number.
      parts.push_back(v->substr(from));
      long long px[4] = {};
      bool ok = parts.size() == 4;
      // Runs only with exactly four parts and stops at the first bad one, so parts[k] stays in
      // range.
      for (size_t k = 0; ok && k < 4; ++k) ok = ParseNumber(parts[k], 0LL, 16384LL, &px[k]);
      if (!ok) return bad(*v, "four whole pixel insets from 0 to 16384, e.g. 0,100,0,80");
      o.safeArea = {static_cast<int>(px[0]), static_cast<int>(px[1]), static_cast<int>(px[2]), static_cast<int>(px[3])};
    } else if (StandInFlag f = ParseStandInOption(args, i, o, error); f != StandInFlag::NotMine) {
      // The helper has already written the message. For Taken there is nothing left to do, and
      // NotMine falls through to the unknown-option error.
      if (f == StandInFlag::Bad) return std::nullopt;
    } else {
      *error = "unknown option " + Shown(a) + " (try --help)";
      return std::nullopt;
    }
  }
  // A map below 0 means that none was given, since 0 is the first map. When both --map and a scene
  // flag clash with the blueprint, the message names --map.
  if (!o.blueprint.empty() && (o.map >= 0 || !sceneFlag.empty())) {
    *error = std::string("--blueprint and ") + (o.map >= 0 ? "--map" : sceneFlag) +
             " cannot go together: the blueprint names the map it is played as";
    return std::nullopt;
  }
  if (o.map >= 0 && !sceneFlag.empty()) {
    *error = "--map and " + sceneFlag + " cannot go together: a match is played in the main scene";
    return std::nullopt;
  }
  if (!o.ackLog.empty() && !o.profileChurn) {
    *error = "--ack-log only applies with --profile-churn";
    return std::nullopt;
  }
  // Uses sceneFlag rather than the scene path, so one test covers both --scene and --gallery.
  if (o.profileChurn && (o.map >= 0 || !o.blueprint.empty() || !o.script.empty() || !sceneFlag.empty())) {
    *error = "--profile-churn runs on the Home screen alone: not with --map, --blueprint, --script, --scene or --gallery";
    return std::nullopt;
  }
  // Has to be a check of its own: --soak switches autoplay on, and autoplay by itself may be
  // combined with --record.
  if (o.soak > 0 && (!o.recordPath.empty() || !o.replayPath.empty())) {
    *error = "--soak cannot go with --record or --replay: a replay holds one match";
    return std::nullopt;
  }
  if (!o.replayTrace.empty() && o.recordPath.empty() && o.replayPath.empty()) {
    *error = "--replay-trace goes with --record or --replay: it traces a recorded or replayed match";
    return std::nullopt;
  }
  // Recording implies autoplay. This has to come before the checks below, which look at autoplay
  // alone and in that way catch --record too.
  if (!o.recordPath.empty()) o.autoplay = true;
  // Handed to the caller; the checks below go on using the local copy.
  o.roleGiven = roleGiven;
  auto conflict = [&](const std::string& why) {
    *error = why;
    return std::nullopt;
  };
  // Either flag starts a simulation. With --seeds alone the simulate field keeps its default, so
  // the match count has to come from seedFirst and seedLast.
  const bool sim = o.simulate >= 0 || o.seedsGiven;
  if (sim) {
    // Giving both flags is fine when they agree: --seeds 1..200 goes with --simulate 200, as 200 -
    // 1 + 1 = 200.
    if (o.seedsGiven && o.simulate >= 0 && o.simulate != static_cast<long long>(o.seedLast - o.seedFirst + 1))
      return conflict("--simulate " + std::to_string(o.simulate) + " and --seeds " + std::to_string(o.seedFirst) +
                      ".." + std::to_string(o.seedLast) + " disagree on the number of matches");
    if (!o.seedsGiven) {
      // Without --seed the range starts at 1 rather than at a seed from the clock, so the same
      // command simulates the same seeds each time.
      o.seedFirst = o.seedGiven ? o.seed : 1;
      // Both ends are included, hence the -1: --seed 10 --simulate 5 covers 10 to 14. The count is
      // at least 1, so the last seed is never below the first.
      o.seedLast = o.seedFirst + static_cast<uint64_t>(o.simulate) - 1;
    } else if (o.seedGiven) {
      return conflict("--seed and --seeds cannot go together: both choose the seeds");
    }
    // autoplay stands for --record and --soak as well, because both have set it by now.
    if (o.autoplay || !o.replayPath.empty() || !o.script.empty() || !sceneFlag.empty() || o.profileChurn ||
        o.screenshotEvery > 0 || !o.screenshot.empty())
      return conflict("--simulate plays headless autoplay matches of its own: not with --autoplay, --record, "
                      "--replay, --script, --scene, --gallery, --profile-churn or screenshots");
    // A simulation leaves here, so the rules below do not touch it. That is what allows --jobs and
    // --json without an autoplay run, and why map keeps its value instead of becoming 0.
    return o;
  }
  if (o.jobs > 0) return conflict("--jobs only applies with --simulate");
  if (!o.replayPath.empty()) {
    // A replay together with --record ends up here, since recording has switched autoplay on. Each
    // of the other flags would contradict something the replay file already fixes.
    if (o.autoplay || o.map >= 0 || roleGiven || o.seedGiven || !o.blueprint.empty())
      return conflict("--replay takes the map, side and seed from the file: not with --autoplay, --record, --map, "
                      "--blueprint, --role or --seed");
  }
  // Covers the two ways a single match runs without a player; the next four checks depend on it.
  const bool autoplayRun = o.autoplay || !o.replayPath.empty();
  if (o.autoplayMatches && (o.script.empty() || autoplayRun || o.map >= 0 || roleGiven))
    return conflict("--autoplay-matches plays the matches a --script starts: it needs --script, and goes with none "
                    "of --autoplay, --record, --replay, --map or --role");
  if (autoplayRun && (!o.script.empty() || !sceneFlag.empty() || o.profileChurn))
    return conflict("--autoplay and --replay play a match in the main scene: not with --script, --scene, --gallery "
                    "or --profile-churn");
  // Simulations returned earlier, so this concerns ordinary runs, where pictures at intervals need
  // a match that plays by itself.
  if (o.screenshotEvery > 0 && !autoplayRun) return conflict("--screenshot-every only applies with --autoplay or --replay");
  if (o.json && !autoplayRun) return conflict("--json only applies with --autoplay, --replay or --simulate");
  // Comes after the conflict checks, which read a map of 0 or more as typed by the user, and
  // before the --role check, so that --autoplay --role seeker is accepted and plays map 0.
  if (o.autoplay && o.map < 0) o.map = 0;
  // A side needs a match to apply to: a typed map, a blueprint, or the map that autoplay has just
  // filled in.
  if (roleGiven && o.map < 0 && o.blueprint.empty()) {
    *error = "--role only applies with --map or --blueprint";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
