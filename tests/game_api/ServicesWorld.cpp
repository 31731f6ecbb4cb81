#include "ServicesWorld.h"

#include <fstream>

#include "engine/core/GameObject.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace fs = std::filesystem;
using API::RemoteConfig::RemoteConfigDataType;

namespace servicestest {

// The callback reads setup_ through this, so setup_ has to be initialised before tw_; the
// declaration order in the class ensures it.
ServicesWorld::ServicesWorld(ServicesSetup setup) : setup_(std::move(setup)) {
  tw_ = std::make_unique<eng::test::TestWorld>(eng::test::TestWorldOptions{}, [this](eng::World& w) {
    const fs::path& data = w.config().dataDir;
    sdk::analytics::Settings a;
    a.enabled = setup_.analyticsOn;
    a.folder = data / "analytics";
    sdk::analytics::RegisterAnalyticsModule(w, a);
    sdk::remoteconfig::Settings r;
    r.latencySeconds = 0.5;
    r.unavailable = setup_.remoteUnavailable;
    r.activatedFile = data / "remoteconfig" / "activated.json";
    // Without values the path stays unset, which means no server, even if an earlier run left
    // remote.json in the folder.
    if (setup_.remoteValues) {
      r.valuesFile = data / "remote.json";
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // the module is registered.
      std::ofstream(r.valuesFile, std::ios::binary | std::ios::trunc) << *setup_.remoteValues;
    }
    sdk::remoteconfig::RegisterRemoteConfigModule(w, r);
    API::LogEvent::RegisterLogEventManager(w);
    API::RemoteConfig::RegisterRemoteConfigManager(w);
  });
  CreateManagers();
}

void ServicesWorld::CreateManagers() {
  eng::GameObject* go = world().CreateGameObject("Services");
  events = go->AddComponent<API::LogEvent::LogEventManager>();
  events->AdjustFirstOpenEventId = "first_open_id";
  remote = go->AddComponent<API::RemoteConfig::RemoteConfigManager>();
  remote->RemoteData = {{"trial_skin", RemoteConfigDataType::Bool, "False"},
                        {"bots", RemoteConfigDataType::Int, "4"},
                        {"speed", RemoteConfigDataType::Float, "1.5"},
                        {"greeting", RemoteConfigDataType::String, "hello"}};
  // Counts per run: a restart begins again from zero.
  completions = 0;
  remote->OnFetchComplete += [this] { ++completions; };
}

void ServicesWorld::Restart() {
  // The old world's components go with it, so events and remote are stale until CreateManagers
  // assigns them again.
  tw_->Restart();
  CreateManagers();
}

bool ServicesWorld::StepUntilComplete(double maxSeconds) {
  return tw_->StepUntil([this] { return remote->IsFetchComplete(); }, maxSeconds);
}

std::vector<nlohmann::ordered_json> ServicesWorld::Lines(const std::string& file) const {
  std::vector<nlohmann::ordered_json> out;
  std::ifstream in(tw_->dataDir() / "analytics" / file);
  // A missing file yields no lines, while a line that is not JSON makes parse throw and fails the
  // test.
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
  return out;
}

std::vector<std::string> ServicesWorld::EventNames(const std::string& file) const {
  std::vector<std::string> out;
  for (auto& l : Lines(file)) out.push_back(l["event"].get<std::string>());
  return out;
}

}  // namespace servicestest
