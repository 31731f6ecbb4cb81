#pragma once
// Command-line options of the hideseek executable.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
  bool headless = false;
  bool help = false;
  bool version = false;  // print the version and exit
  long long frames = -1;
  double seconds = -1;
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  std::string screenshot;
  std::string scene;  // a scene resource path to open instead of the build list's first
  std::string script;  // UI driver script to run
  int map = -1;        // start a match on this map row at once (-1: the Home screen)
  bool seeker = false; // with --map: play the seeker side
  std::string blueprint;  // a player's map blueprint to check and play (docs/MAPS.md)
  int width = 1280;
  int height = 720;
  bool sizeGiven = false;  // --width or --height: over the remembered window size
  std::array<int, 4> safeArea{};  // pixels covered at the left, bottom, right and top edges
  bool fullscreen = false;
  bool mute = false;
  bool debugLog = true;
  bool listNotifications = false;  // print the scheduled reminders and exit
  // Developer workload for the crash harness: every kind of profile write in a loop (see
  // ProfileChurn.h); ackLog gets each change's number once the store committed it.
  bool profileChurn = false;
  std::string ackLog;

  // Autoplay (src/game/autoplay): a brain plays the player's side of one match.
  bool autoplay = false;
  // --autoplay-matches: with --script, the brain plays every match the script starts, the
  // tutorial's included, while the script answers the screens.
  bool autoplayMatches = false;
  std::string recordPath;   // --record: write the match's replay (implies --autoplay)
  std::string replayPath;   // --replay: play a recorded match back and check it frame by frame
  std::string replayTrace;  // --replay-trace: with --record or --replay, the match's state part by part, a line a frame
  double screenshotEvery = 0;  // --screenshot-every T DIR: a PNG every T seconds in a window
  std::string screenshotDir;
  bool json = false;           // --json: machine-readable results (autoplay, simulation)
  // Simulation: whole autoplay matches headless over every map and side (src/app/sim).
  long long simulate = -1;     // matches per map and side; -1: no simulation
  uint64_t seedFirst = 1, seedLast = 0;  // --seeds A..B
  bool seedsGiven = false;
  int jobs = 0;                // --jobs: worker processes (0: one per core)
  bool roleGiven = false;
  int soak = 0;                // developer: --soak N matches in this process (reliability soak)

  // SDK stand-ins (more of their settings live in files under <data-dir>/sdk/).
  bool noAnalytics = false;          // write no analytics or attribution events
  std::string remoteConfigFile;      // remote values as JSON; empty: every fetch fails
  bool remoteUnavailable = false;    // the remote-configuration service does not start
  bool remoteFetchFails = false;     // every remote fetch fails
  std::string adsConfig;                // the ad stand-in's settings file (default: ads.json in the data dir)
  std::vector<std::string> adsSettings;  // the ad stand-in's KEY=VALUE overrides, in order
};

// Parses argv; on a bad flag or value returns nullopt and fills *error with one line.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string UsageText();
// $XDG_DATA_HOME/tolvik-hideseek, else ~/.local/share/tolvik-hideseek.
std::string DefaultDataDir();

}  // namespace app
