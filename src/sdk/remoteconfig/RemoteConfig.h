#pragma once
// Local stand-in for the remote-configuration service: defaults, a fetch, activation and
// typed values. The "server" is a JSON file given on the command line; without one every
// fetch fails, as it does without a network. The dependency check and the fetch answer
// after a configurable latency of real time; the service can be made unavailable or its
// fetches made to fail. Nothing leaves the machine.
//
// Values file: one JSON object whose members are the remote keys, each a string, a number
// or true/false, e.g. {"test_android_more_game_link": "https://example.com", "trial_skin": true}.
// A file that is not JSON, or holds a member of another type, fails the fetch with a log
// line naming the file and the member; the defaults (or values activated earlier) stay.
//
// Activated values are kept in the data folder and apply in later runs until replaced,
// like the real service's cache.
//
// The game reaches it through world.GetService<sdk::remoteconfig::RemoteConfigService>()
// (null when the build or test world has none). Asynchronous calls return a Pending that a
// routine on the main thread polls.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {
struct ModuleOptions;
class Log;
class World;
}  // namespace eng

namespace sdk::remoteconfig {

// A value as the service holds it: text, read in the type the caller asks for.
struct ConfigValue {
  enum class Source { Static, Default, Remote };
  std::string text;                 // empty for a key the service does not know
  Source source = Source::Static;

  // "true"/"false" in any case (also "1"/"0", "yes"/"no", "on"/"off"); nullopt otherwise.
  std::optional<bool> AsBool() const;
  // A whole decimal number that fits 64 bits; nullopt otherwise.
  std::optional<int64_t> AsLong() const;
  // A decimal number; nullopt otherwise.
  std::optional<double> AsDouble() const;
};

// The outcome of an asynchronous call; complete once the service's clock reaches its time.
class Pending {
 public:
  struct State {
    std::function<double()> clock;
    double readyAt = 0;
    bool ok = false;
  };
  Pending() = default;
  explicit Pending(std::shared_ptr<const State> s) : s_(std::move(s)) {}
  bool IsCompleted() const { return s_ && s_->clock() >= s_->readyAt; }
  // Whether it succeeded; false until completed.
  bool Succeeded() const { return IsCompleted() && s_->ok; }

 private:
  std::shared_ptr<const State> s_;
};

enum class FetchStatus { NoFetchYet, Pending, Success, Failure };

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  // Succeeds when the service is available on this device.
  virtual Pending CheckAndFixDependencies() = 0;
  // Replaces the defaults; completes at once.
  virtual Pending SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
  // Asks the server; values fetched less than cacheExpirationSeconds ago are reused instead.
  // Succeeds when new values arrived; they apply only once activated.
  virtual Pending Fetch(double cacheExpirationSeconds) = 0;
  virtual FetchStatus lastFetchStatus() const = 0;
  // Makes the last fetched values the active ones; completes at once.
  virtual Pending Activate() = 0;
  // The active value of `key`, else its default, else an empty Static value.
  virtual ConfigValue GetValue(const std::string& key) const = 0;
};

struct Settings {
  std::filesystem::path valuesFile;   // empty: no server, every fetch fails
  double latencySeconds = 0.5;        // real time before the check and each fetch answer
  bool unavailable = false;           // the dependency check fails
  bool fetchFails = false;            // every fetch fails
  std::filesystem::path activatedFile;  // where activated values are kept between runs
};

// The defaults (activated values in "<dataDir>/remoteconfig/activated.json") overlaid with
// the settings file when it exists: {"latencySeconds": number 0..600, "unavailable": bool,
// "fetchFails": bool, "valuesFile": path}. Bad members are reported naming the file and
// member; their defaults stay.
Settings LoadSettings(const std::filesystem::path& settingsFile, const std::filesystem::path& dataDir, eng::Log& log);

// Creates the stand-in (latency on the world's real-time clock) and hands it to the world.
void RegisterRemoteConfigModule(eng::World& world, const Settings& settings);
// The module the build adds: the settings file "<dataDir>/sdk/remoteconfig.json", then the
// options "remoteconfig.file" (a values file), "remoteconfig.unavailable" = "1" and
// "remoteconfig.fetchFails" = "1" on top.
void AddRemoteConfigModule(eng::World& world, const eng::ModuleOptions& options);

}  // namespace sdk::remoteconfig
