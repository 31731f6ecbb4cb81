/*
 * Serves configuration values from a local file in place of a server, with simulated delay and
 * failure. Values move in stages: Fetch reads the values file into fetched_, Activate copies that
 * to active_ and saves it, and GetValue looks in active_ and then in defaults_. A fetch therefore
 * changes nothing a reader sees until Activate is called. Activated values are loaded again when
 * the service is built, so they outlast a restart. Values are held as text, and the ConfigValue
 * readers convert them on demand, giving nullopt when the text does not fit.
 */
#include "sdk/remoteconfig/RemoteConfig.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Json.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;

namespace sdk::remoteconfig {

namespace {

// Returns a view into the caller's characters, so the result must not outlive them. Text made only
// of whitespace gives an empty view.
std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // Changes ASCII letters only, so the result does not depend on the locale.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Reads a whole file; false when it cannot be opened.
bool ReadText(const fs::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

// Holds three separate sets of values: defaults_ from the game, fetched_ from the last successful
// read, and active_, which overrides the defaults. Keeping fetched_ apart from active_ is what
// lets the caller choose the moment when new values take effect.
class LocalRemoteConfig final : public RemoteConfigService {
 public:
  LocalRemoteConfig(eng::World& world, Settings s) : world_(world), settings_(std::move(s)) {
    // A copy of this function goes into every Pending, and it refers to the world, so it must not
    // be called after the world is gone.
    clock_ = [&world] { return world.time().realtimeSinceStartup; };
    LoadActivated();
  }

  Pending CheckAndFixDependencies() override { return Answer(!settings_.unavailable, settings_.latencySeconds); }

  Pending SetDefaults(const std::map<std::string, std::string>& defaults) override {
    // Replaces the whole set; keys given only in an earlier call are gone.
    defaults_ = defaults;
    return Answer(true, 0);
  }

  Pending Fetch(double cacheExpirationSeconds) override {
    ++fetchCount_;
    double now = clock_();
    // An expiration of 0 or less always reads the file again. With a latency of 2, a fetch at 100
    // is stamped 102; with an expiration of 60, a call at 150 is answered from the cache (48 <
    // 60), and one at 162 reads again (60 is not below 60).
    if (haveFetched_ && cacheExpirationSeconds > 0 && now - fetchedAt_ < cacheExpirationSeconds) {
      lastFetch_ = Answer(true, 0);
      lastFetchOk_ = true;
      return lastFetch_;
    }
    // Read into a local map so that a failed fetch leaves the earlier fetched_ values and their
    // time stamp as they were. With fetchFails set, the file is not even opened.
    std::map<std::string, std::string> values;
    bool ok = !settings_.fetchFails && ReadValues(&values);
    if (ok) {
      fetched_ = std::move(values);
      haveFetched_ = true;
      fetchedAt_ = now + settings_.latencySeconds;
    }
    lastFetchOk_ = ok;
    lastFetch_ = Answer(ok, settings_.latencySeconds);
    return lastFetch_;
  }

  FetchStatus lastFetchStatus() const override {
    // Fetch works out its result at once, so completion is checked first; lastFetchOk_ shows
    // through only after the simulated latency has passed.
    if (!lastFetch_.IsCompleted()) return fetchCalled() ? FetchStatus::Pending : FetchStatus::NoFetchYet;
    return lastFetchOk_ ? FetchStatus::Success : FetchStatus::Failure;
  }

  Pending Activate() override {
    // Without the haveFetched_ test, activating before any fetch would replace the values loaded
    // from disk with an empty set. The answer is true only when something changed, so a second
    // call in a row reports false.
    bool changed = haveFetched_ && fetched_ != active_;
    if (changed) {
      active_ = fetched_;
      SaveActivated();
    }
    return Answer(changed, 0);
  }

  ConfigValue GetValue(const std::string& key) const override {
    // A remote value wins even when its text is empty; the default is used only if the key is
    // absent from active_.
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ConfigValue::Source::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ConfigValue::Source::Default};
    return {};
  }

 private:
  bool fetchCalled() const { return fetchCount_ > 0; }

  Pending Answer(bool ok, double latency) {
    auto s = std::make_shared<Pending::State>();
    s->clock = clock_;
    // The outcome is settled now and only its delivery waits: at clock 10 with a latency of 1.5 it
    // is ready at 11.5.
    s->readyAt = clock_() + latency;
    s->ok = ok;
    return Pending(std::move(s));
  }

  // The "server" answer: the values file, checked member by member.
  bool ReadValues(std::map<std::string, std::string>* out) {
    eng::Log& log = world_.log();
    if (settings_.valuesFile.empty()) {
      log.Info("remote config: no values file (--remote-config); the fetch fails as it does offline");
      return false;
    }
    std::string text;
    if (!ReadText(settings_.valuesFile, &text)) {
      log.Error("remote config: cannot read the values file " + settings_.valuesFile.string() +
                "; the fetch fails and the defaults stay");
      return false;
    }
    std::string error;
    auto doc = eng::JsonDocument::TryParse(text, settings_.valuesFile.string(), &error);
    if (!doc) {
      log.Error("remote config: " + error + "; the fetch fails and the defaults stay");
      return false;
    }
    eng::JsonNode root = doc->root();
    if (!root.IsObject()) {
      log.Error("remote config: " + root.Where() + ": expected an object of remote keys; the fetch fails and the defaults stay");
      return false;
    }
    // Every accepted value is stored as text: true becomes "true" and a number keeps its JSON
    // form. A null, list or object fails the whole fetch, and since Fetch drops the map on
    // failure, the keys already copied do no harm.
    for (const std::string& key : root.Keys()) {
      eng::JsonNode v = root[key];
      if (v.IsString()) (*out)[key] = v.AsString();
      else if (v.IsBool()) (*out)[key] = v.AsBool() ? "true" : "false";
      else if (v.IsNumber()) (*out)[key] = v.Dump();
      else {
        log.Error("remote config: " + v.Where() + ": expected a string, a number or true/false, found " + v.Dump() +
                  "; the fetch fails and the defaults stay");
        return false;
      }
    }
    return true;
  }

  void LoadActivated() {
    if (settings_.activatedFile.empty()) return;
    std::string text;
    if (!ReadText(settings_.activatedFile, &text)) return;  // nothing activated yet
    std::string error;
    auto doc = eng::JsonDocument::TryParse(text, settings_.activatedFile.string(), &error);
    // A missing document is tested first, so root() is only called on one that parsed.
    bool ok = doc && doc->root().IsObject();
    if (ok)
      for (const std::string& key : doc->root().Keys()) {
        if (!doc->root()[key].IsString()) {
          ok = false;
          break;
        }
        active_[key] = doc->root()[key].AsString();
      }
    if (!ok) {
      // The loop fills active_ directly, so a bad member found late would leave half a set;
      // clearing it makes the load all or nothing.
      active_.clear();
      world_.log().Error("remote config: the activated values in " + settings_.activatedFile.string() +
                         " are unreadable (" + (error.empty() ? "not an object of strings" : error) +
                         "); they are ignored until the next successful fetch");
    }
  }

  void SaveActivated() {
    if (settings_.activatedFile.empty()) return;
    // The map becomes an object whose values are all strings, the only shape LoadActivated()
    // accepts.
    nlohmann::json j = active_;
    std::error_code ec;
    fs::create_directories(settings_.activatedFile.parent_path(), ec);
    // Written beside and renamed over, so a crash never leaves half a file.
    fs::path tmp = settings_.activatedFile;
    // Appends to the full name, giving "activated.json.tmp" for the default path, in the same
    // folder as the target so the rename stays within it.
    tmp += ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      if (!out) {
        world_.log().Error("remote config: cannot write " + tmp.string() + "; activated values last this run only");
        return;
      }
    }
    fs::rename(tmp, settings_.activatedFile, ec);
    if (ec) world_.log().Error("remote config: cannot replace " + settings_.activatedFile.string() + ": " + ec.message());
  }

  eng::World& world_;
  Settings settings_;
  std::function<double()> clock_;
  std::map<std::string, std::string> defaults_, fetched_, active_;
  bool haveFetched_ = false;
  double fetchedAt_ = 0;
  Pending lastFetch_;
  bool lastFetchOk_ = false;
  int fetchCount_ = 0;
};

}  // namespace

std::optional<bool> ConfigValue::AsBool() const {
  // Case and outer whitespace do not matter, so " Yes " is true. Other text, such as "2" or an
  // empty string, is nullopt and not false.
  std::string t = Lower(Trim(text));
  if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
  if (t == "false" || t == "0" || t == "no" || t == "off") return false;
  return std::nullopt;
}

std::optional<int64_t> ConfigValue::AsLong() const {
  std::string_view t = Trim(text);
  // from_chars accepts a leading minus but not a plus, so the plus is removed first: " +42 " gives
  // 42.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be used up: "12abc" stops at the "a" and is rejected. A number outside the
  // int64_t range comes back as an error code and gives nullopt too.
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<double> ConfigValue::AsDouble() const {
  std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars also reads "inf" and "nan", which the finite check turns away; "1e3" gives 1000.
  if (t.empty() || ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

Settings LoadSettings(const fs::path& settingsFile, const fs::path& dataDir, eng::Log& log) {
  Settings s;
  s.activatedFile = dataDir / "remoteconfig" / "activated.json";
  std::error_code ec;
  if (!fs::exists(settingsFile, ec)) return s;
  std::string text, error;
  if (!ReadText(settingsFile, &text)) {
    log.Error("remote config settings: cannot read " + settingsFile.string() + "; the defaults are used");
    return s;
  }
  auto doc = eng::JsonDocument::TryParse(text, settingsFile.string(), &error);
  if (!doc || !doc->root().IsObject()) {
    log.Error("remote config settings: " + (doc ? doc->root().Where() + ": expected an object" : error) +
              "; the defaults are used");
    return s;
  }
  eng::JsonNode root = doc->root();
  auto member = [&](const char* key, auto&& read) {
    try {
      // An absent key keeps its default without a log entry; only a value of the wrong kind or
      // range is reported.
      if (root.Has(key)) read(root[key]);
    } catch (const eng::ContentError& e) {
      log.Error(std::string("remote config settings: ") + e.what() + "; the default of \"" + key + "\" is used");
    }
  };
  member("latencySeconds", [&](const eng::JsonNode& v) {
    double d = v.AsDouble();
    // Written as a negated range so that NaN, which fails every comparison, is rejected as well.
    if (!(d >= 0 && d <= 600)) v.Fail("a number of seconds from 0 to 600");
    s.latencySeconds = d;
  });
  member("unavailable", [&](const eng::JsonNode& v) { s.unavailable = v.AsBool(); });
  member("fetchFails", [&](const eng::JsonNode& v) { s.fetchFails = v.AsBool(); });
  member("valuesFile", [&](const eng::JsonNode& v) {
    fs::path p = v.AsString();
    // A relative path is taken from the settings file's folder.
    s.valuesFile = p.is_relative() ? settingsFile.parent_path() / p : p;
  });
  return s;
}

void RegisterRemoteConfigModule(eng::World& world, const Settings& settings) {
  world.SetService<RemoteConfigService>(world.Own(std::make_unique<LocalRemoteConfig>(world, settings)));
}

void AddRemoteConfigModule(eng::World& world, const eng::ModuleOptions& options) {
  const auto& data = world.config().dataDir;
  Settings s = LoadSettings(data / "sdk" / "remoteconfig.json", data, world.log());
  // A path from the option is used as given, so a relative one is not taken from the settings
  // file's folder. An empty option keeps the path from the settings.
  if (std::string file = options.Get("remoteconfig.file"); !file.empty()) s.valuesFile = file;
  // Either source can turn a simulated failure on, but the option cannot turn off what the
  // settings file asks for.
  s.unavailable = s.unavailable || options.Get("remoteconfig.unavailable") == "1";
  s.fetchFails = s.fetchFails || options.Get("remoteconfig.fetchFails") == "1";
  RegisterRemoteConfigModule(world, s);
}

}  // namespace sdk::remoteconfig
