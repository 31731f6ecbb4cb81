#pragma once
// A headless world with the analytics, attribution and remote-configuration stand-ins and
// the two service managers as the main scene has them, over a fresh data folder.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "game/api/LogEventManager.h"
#include "game/api/RemoteConfigManager.h"

namespace servicestest {

struct ServicesSetup {
  std::optional<std::string> remoteValues;  // the served JSON text; nullopt: no server (offline)
  bool remoteUnavailable = false;
  bool analyticsOn = true;
};

// A setup whose server serves `values`.
inline ServicesSetup Serving(std::string values) {
  ServicesSetup s;
  s.remoteValues = std::move(values);
  return s;
}

class ServicesWorld {
 public:
  explicit ServicesWorld(ServicesSetup setup = {});

  eng::test::TestWorld& test() { return *tw_; }
  eng::World& world() { return tw_->world(); }
  ServicesSetup& setup() { return setup_; }
  // A new run over the same data folder (the setup may be changed first).
  void Restart();
  // Steps until the remote configuration completes; false if it does not within maxSeconds.
  bool StepUntilComplete(double maxSeconds = 20);

  // The lines of "<data>/analytics/<file>" (e.g. "analytics.jsonl"), parsed, members in order.
  std::vector<nlohmann::ordered_json> Lines(const std::string& file) const;
  std::vector<std::string> EventNames(const std::string& file) const;

  API::LogEvent::LogEventManager* events = nullptr;
  API::RemoteConfig::RemoteConfigManager* remote = nullptr;
  int completions = 0;  // OnFetchComplete raises

 private:
  void CreateManagers();
  ServicesSetup setup_;
  std::unique_ptr<eng::test::TestWorld> tw_;
};

}  // namespace servicestest
