/*
 * Writes analytics and attribution events as lines of JSON to two files in one settings folder.
 * Settings start from defaults, take what the settings file gives, then the command-line option,
 * and are handed to two services that the world owns. Both services start a line with Line(), add
 * their own members, turn it into text with Dump() and append it to their own JsonLinesFile, which
 * deals with opening, rotation and write errors. The enabled flag is copied when a service is
 * built, so changing a Settings object later has no effect on it.
 */
#include "sdk/analytics/Analytics.h"

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "sdk/analytics/JsonLinesFile_local.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace sdk::analytics {

namespace {

// The start of every line: when it was written, by the world's clock (local time with offset).
Json Line(eng::World& world, const std::string& event) {
  // The ordered JSON type keeps members in the order they are added, so "time" and "event" lead
  // each line and "params" or "user" follow.
  Json j;
  j["time"] = world.clock().Now().ToRoundTrip();
  j["event"] = event;
  return j;
}

// Invalid UTF-8 in a name or value is replaced rather than failing the whole line.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Two switches gate the output: enabled_ is fixed by the settings, collecting_ can be flipped at
// run time, and LogEvent writes only when both are on. User properties live in memory only and can
// be set or read whatever the switches say.
class LocalAnalytics final : public AnalyticsService {
 public:
  LocalAnalytics(eng::World& world, const Settings& s)
      : world_(world), enabled_(s.enabled), file_(s.folder / "analytics.jsonl", s.maxFileBytes, s.keepFiles, world.log()) {}

  void SetAnalyticsCollectionEnabled(bool on) override { collecting_ = on; }
  bool analyticsCollectionEnabled() const override { return collecting_; }
  void SetUserProperty(const std::string& name, const std::string& value) override { user_[name] = value; }
  std::string userProperty(const std::string& name) const override {
    auto it = user_.find(name);
    // An unknown name and a property set to an empty string both read back as empty, so callers
    // cannot tell them apart here.
    return it == user_.end() ? std::string() : it->second;
  }
  void SetSessionTimeoutDuration(double seconds) override { sessionTimeout_ = seconds; }
  double sessionTimeoutDuration() const override { return sessionTimeout_; }

  void LogEvent(const std::string& name, const std::vector<Parameter>& params) override {
    if (!enabled_ || !collecting_) return;
    Json j = Line(world_, name);
    if (!params.empty()) {
      Json p = Json::object();
      // The visitor stores each alternative with its own JSON type, so an int64_t 3 is written as
      // 3 and a string "3" keeps its quotes. A repeated name overwrites the earlier value but
      // keeps its place: a=1, b=2, a=3 gives {"a":3,"b":2}.
      for (const Parameter& param : params) std::visit([&](const auto& v) { p[param.name] = v; }, param.value);
      j["params"] = std::move(p);
    }
    // The properties are copied into the line as they stand at this call, sorted by name because
    // user_ is a std::map. With none set, the member is left out.
    if (!user_.empty()) {
      Json u = Json::object();
      for (const auto& [k, v] : user_) u[k] = v;
      j["user"] = std::move(u);
    }
    file_.Append(Dump(j));
  }

 private:
  eng::World& world_;
  bool enabled_;
  bool collecting_ = true;
  double sessionTimeout_ = 1800;
  std::map<std::string, std::string> user_;
  JsonLinesFile file_;
};

// Has no run-time switch, only enabled_. It is tested before anything is appended, and
// JsonLinesFile opens its file on the first append, so a disabled service creates no file.
class LocalAttribution final : public AttributionService {
 public:
  LocalAttribution(eng::World& world, const Settings& s)
      : world_(world), enabled_(s.enabled), file_(s.folder / "attribution.jsonl", s.maxFileBytes, s.keepFiles, world.log()) {}

  bool IsEnabled() const override { return enabled_; }
  void TrackEvent(const std::string& eventToken) override {
    if (enabled_) file_.Append(Dump(Line(world_, eventToken)));
  }
  void TrackAdRevenue(const AdRevenue& r) override {
    if (!enabled_) return;
    Json j = Line(world_, "ad_revenue");
    // A list of string-first pairs becomes a JSON object, in this order. All six members are
    // written, even when a string is empty or the revenue is 0.
    j["params"] = Json{{"source", r.source}, {"revenue", r.revenue},   {"currency", r.currency},
                       {"network", r.network}, {"ad_unit", r.adUnit}, {"placement", r.placement}};
    file_.Append(Dump(j));
  }

 private:
  eng::World& world_;
  bool enabled_;
  JsonLinesFile file_;
};

}  // namespace

Settings LoadSettings(const fs::path& settingsFile, const fs::path& dataDir, eng::Log& log) {
  Settings s;
  s.folder = dataDir / "analytics";
  std::error_code ec;
  // No settings file is a normal case and is not logged. The error_code overload returns false
  // instead of throwing when the check itself fails.
  if (!fs::exists(settingsFile, ec)) return s;
  std::ifstream in(settingsFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto doc = eng::JsonDocument::TryParse(text.str(), settingsFile.string(), &error);
  if (!doc) {
    log.Error("analytics settings: " + error + "; the defaults are used");
    return s;
  }
  eng::JsonNode root = doc->root();
  if (!root.IsObject()) {
    log.Error("analytics settings: " + root.Where() + ": expected an object; the defaults are used");
    return s;
  }
  // Each member on its own, so one bad member does not undo the others.
  auto member = [&](const char* key, auto&& read) {
    try {
      // The readers assign to `s` only after their checks pass, so a throw leaves the default in
      // place.
      read(root);
    } catch (const eng::ContentError& e) {
      log.Error(std::string("analytics settings: ") + e.what() + "; the default of \"" + key + "\" is used");
    }
  };
  member("enabled", [&](const eng::JsonNode& r) { s.enabled = r.GetBool("enabled", s.enabled); });
  member("maxFileBytes", [&](const eng::JsonNode& r) {
    if (!r.Has("maxFileBytes")) return;
    int64_t v = r["maxFileBytes"].AsInt64();
    // The value is read as signed so that a negative size fails here; cast first, -1 would become
    // an enormous limit.
    if (v < 256) r["maxFileBytes"].Fail("a size in bytes, 256 or more");
    s.maxFileBytes = static_cast<uint64_t>(v);
  });
  member("keepFiles", [&](const eng::JsonNode& r) {
    if (!r.Has("keepFiles")) return;
    int v = r["keepFiles"].AsInt();
    // 0 is allowed and means that a full file is deleted instead of renamed.
    if (v < 0 || v > 99) r["keepFiles"].Fail("a number of files from 0 to 99");
    s.keepFiles = v;
  });
  return s;
}

void RegisterAnalyticsModule(eng::World& world, const Settings& settings) {
  // Registered even when disabled, so a lookup still finds both services and their logging calls
  // just write nothing.
  world.SetService<AnalyticsService>(world.Own(std::make_unique<LocalAnalytics>(world, settings)));
  world.SetService<AttributionService>(world.Own(std::make_unique<LocalAttribution>(world, settings)));
  if (!settings.enabled) world.log().Info("analytics: switched off; no events are written");
}

void AddAnalyticsModule(eng::World& world, const eng::ModuleOptions& options) {
  const auto& data = world.config().dataDir;
  Settings s = LoadSettings(data / "sdk" / "analytics.json", data, world.log());
  // The option can only switch analytics off; any value but "1" leaves the file's choice alone.
  if (options.Get("analytics.off") == "1") s.enabled = false;
  RegisterAnalyticsModule(world, s);
}

}  // namespace sdk::analytics
