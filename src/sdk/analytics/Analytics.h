#pragma once
// Local stand-ins for the analytics service and the mobile-attribution service. Each
// appends what it is sent to a file in the data folder, one JSON object per line:
//   {"time":"2024-03-05T10:00:07.0000000+07:00","event":"level_cozy_house","params":{"state":"win"}}
// Files are rotated at a size limit. Nothing leaves the machine. Both can be switched off
// (then they write nothing and the attribution service reports itself disabled).
//
// The game reaches them through the world: world.GetService<sdk::analytics::AnalyticsService>()
// and world.GetService<sdk::analytics::AttributionService>(); null when the build or the
// test world has none.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace eng {
struct ModuleOptions;
class Log;
class World;
}  // namespace eng

namespace sdk::analytics {

// One event parameter, as the analytics service accepts them.
struct Parameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Collection starts on; events logged while it is off are dropped.
  virtual void SetAnalyticsCollectionEnabled(bool on) = 0;
  virtual bool analyticsCollectionEnabled() const = 0;
  // Attached to every later event (member "user" of its line).
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual std::string userProperty(const std::string& name) const = 0;
  // After this much inactivity the service counts a new visit.
  virtual void SetSessionTimeoutDuration(double seconds) = 0;
  virtual double sessionTimeoutDuration() const = 0;
  // Parameters keep their order in the line.
  virtual void LogEvent(const std::string& name, const std::vector<Parameter>& params) = 0;
};

// An ad-revenue record for the attribution service.
struct AdRevenue {
  std::string source;  // the mediation SDK, e.g. "applovin_max_sdk"
  double revenue = 0;
  std::string currency;
  std::string network;
  std::string adUnit;
  std::string placement;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual bool IsEnabled() const = 0;
  // An event by the attribution dashboard's event identifier (line member "event").
  virtual void TrackEvent(const std::string& eventToken) = 0;
  // Written as the event "ad_revenue" with the record's fields as parameters.
  virtual void TrackAdRevenue(const AdRevenue& record) = 0;
};

struct Settings {
  bool enabled = true;
  std::filesystem::path folder;             // where the files go
  uint64_t maxFileBytes = 1024 * 1024;      // a file is rotated before it would pass this
  int keepFiles = 3;                        // rotated files kept besides the current one
};

// The defaults ("<dataDir>/analytics", 1 MiB, 3 old files) overlaid with the settings file
// when it exists: {"enabled": bool, "maxFileBytes": int >= 256, "keepFiles": int 0..99}.
// A file that is not JSON, or a member of the wrong type or range, is reported on the log
// naming the file and the member; the defaults stay for what it got wrong.
Settings LoadSettings(const std::filesystem::path& settingsFile, const std::filesystem::path& dataDir, eng::Log& log);

// Creates both stand-ins ("analytics.jsonl" and "attribution.jsonl" in settings.folder,
// timestamps from the world's clock) and hands them to the world as services.
void RegisterAnalyticsModule(eng::World& world, const Settings& settings);
// The module the build adds: the settings file "<dataDir>/sdk/analytics.json", then the
// option "analytics.off" = "1" (the command line's --no-analytics) on top.
void AddAnalyticsModule(eng::World& world, const eng::ModuleOptions& options);

}  // namespace sdk::analytics
