/*
 * Runs one coroutine that takes the remote-configuration service from start-up to published
 * values, polling the ad gateway and each pending answer on the way. Awake starts it for the
 * instance that wins the claim; StartAndFetch merges the stored, built-in and authored defaults,
 * fetches, and hands over to Publish. Publish writes the service's answers back into RemoteData as
 * text, stores the more-games link and releases the waiting listeners. The ad key links the steps:
 * it names the defaults before the fetch and is asked for again when the link is read.
 */
#include "game/api/RemoteConfigManager.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "game/api/ServiceInstance.h"
#include "game/api/AdManager.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace API::RemoteConfig {

namespace {

constexpr double kSessionTimeoutSeconds = 30 * 60;

std::string WithoutCarriageReturns(std::string s) {
  std::erase(s, '\r');
  return s;
}

// to_chars gives the shortest text that reads back as the same float, whatever the locale, so a
// remote 0.1 is stored as 0.1 and not with the digits of its double.
std::string FloatText(float f) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

const char* TypeName(RemoteConfigDataType t) {
  switch (t) {
    case RemoteConfigDataType::Bool: return "Bool";
    case RemoteConfigDataType::Int: return "Int";
    case RemoteConfigDataType::Float: return "Float";
    case RemoteConfigDataType::String: return "String";
  }
  return "?";
}

// Accepts the exact, case-sensitive type name or its number, which indexes the array in enum
// order: 2 gives Float. Anything else, such as 4 or "bool", ends in Fail, which has to leave the
// function because no return follows it.
RemoteConfigDataType ReadType(const eng::JsonNode& n) {
  static constexpr RemoteConfigDataType all[] = {RemoteConfigDataType::Bool, RemoteConfigDataType::Int,
                                                 RemoteConfigDataType::Float, RemoteConfigDataType::String};
  if (n.IsNumber()) {
    int v = n.AsInt();
    if (v >= 0 && v <= 3) return all[v];
  } else if (n.IsString()) {
    for (auto t : all)
      if (n.AsString() == TypeName(t)) return t;
  }
  n.Fail("a data type: \"Bool\", \"Int\", \"Float\" or \"String\" (or 0 to 3)");
}

}  // namespace

bool RemoteConfigData::IsTrue() const {
  // Both "True" and "true" have four characters, so other lengths are refused before the copy.
  // Text with a space around it therefore reads false.
  if (Data.size() != 4) return false;
  std::string t = Data;
  for (char& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return t == "true";
}

// A second instance returns before it touches the shared pointers or starts the coroutine, so the
// pass is not run twice side by side.
void RemoteConfigManager::Awake() {
  if (!API::ClaimServiceInstance(this, Ins)) return;
  RemoteConfigSource::Ins = this;
  StartCoroutine(StartAndFetch());
}

// Each pointer is cleared only while it still names this object; the destruction of a refused
// duplicate leaves the instance in charge published.
void RemoteConfigManager::OnDestroy() {
  if (Ins == this) Ins = nullptr;
  if (RemoteConfigSource::Ins == this) RemoteConfigSource::Ins = nullptr;
}

// Absent fields keep their current values, but a RemoteData list that is present replaces the
// whole list. Each entry needs a non-empty Key and a valid DataType; Data may be missing and is
// then empty.
void RemoteConfigManager::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  IsUseRemoteConfig = f.GetBool("IsUseRemoteConfig", IsUseRemoteConfig);
  startDelay = f.GetFloat("startDelay", startDelay);
  if (startDelay < 0) f["startDelay"].Fail("a number of seconds, 0 or more");
  fallbackAdsKey = f.GetString("fallbackAdsKey", fallbackAdsKey);
  waitForAdManager = f.GetBool("waitForAdManager", waitForAdManager);
  if (f.Has("RemoteData")) {
    eng::JsonNode list = f["RemoteData"];
    if (!list.IsArray()) list.Fail("an array of {Key, DataType, Data} entries");
    RemoteData.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      eng::JsonNode e = list[i];
      RemoteConfigData d;
      d.Key = e["Key"].AsString();
      if (d.Key.empty()) e["Key"].Fail("a remote key");
      d.DataType = ReadType(e["DataType"]);
      d.Data = e.GetString("Data", "");
      RemoteData.push_back(std::move(d));
    }
    // Code elsewhere relies on the position of entry 0, so a reordered list is refused at load. An
    // empty list is accepted.
    if (!RemoteData.empty() && RemoteData[0].DataType != RemoteConfigDataType::Bool)
      list[0]["DataType"].Fail("\"Bool\": entry 0 is the trial-skin switch");
  }
}

// A later call for the same key replaces the earlier value. StartAndFetch writes its own keys and
// the authored entries over this map, so those win over a value set here.
void RemoteConfigManager::SetDefault(const std::string& key, const std::string& value) { defaults[key] = value; }

// The link's own hooks win; otherwise, when authored to, the scene's ad manager.
bool RemoteConfigManager::GatewayExists() const {
  if (adGateway.exists) return adGateway.exists();
  if (waitForAdManager) return API::Ads::AdManager::Ins != nullptr;
  return true;
}

// Existence comes first, then the go-ahead. With no hooks set and waitForAdManager off, both
// answers are true and the pass starts without waiting for a gateway.
bool RemoteConfigManager::GatewayLetsStart() const {
  if (!GatewayExists()) return false;
  if (adGateway.canInitFirebase) return adGateway.canInitFirebase();
  if (waitForAdManager) return API::Ads::AdManager::Ins->CanInitFirebase;
  return true;
}

// The key is worked out anew on each call, from the same sources and in the same order of
// preference as the gateway checks: hook, ad manager, authored fallback.
std::string RemoteConfigManager::AdsKey() const {
  if (adGateway.remoteKey) return adGateway.remoteKey();
  if (waitForAdManager && API::Ads::AdManager::Ins) return API::Ads::AdManager::Ins->GetKey();
  return fallbackAdsKey;
}

void RemoteConfigManager::AddOnFetchComplete(std::function<void()> fn) {
  if (isFetchComplete) {
    fn();
    return;
  }
  // The subscription token is dropped, so a listener added here cannot be taken back through this
  // method. Whatever fn captures must still be valid when the fetch completes.
  OnFetchComplete += [fn = std::move(fn)] { fn(); };
}

std::string RemoteConfigManager::GetRemoteString(const std::string& key) const {
  auto* svc = world().GetService<sdk::remoteconfig::RemoteConfigService>();
  return svc ? WithoutCarriageReturns(svc->GetValue(key).text) : std::string();
}

// The waits capture the pending answers by reference: they live in the routine's frame
// (GCC 12 destroys by-value captures of a co_await temporary twice).
eng::Routine RemoteConfigManager::StartAndFetch() {
  co_await eng::WaitUntil([this] { return GatewayLetsStart(); });
  co_await eng::WaitForSecondsRealtime(startDelay);

  eng::Log& log = world().log();
  auto* svc = world().GetService<sdk::remoteconfig::RemoteConfigService>();
  if (!svc) {
    log.Error("FirebaseInitFalse (this build has no remote-configuration service)");
    co_return;
  }
  sdk::remoteconfig::Pending check = svc->CheckAndFixDependencies();
  co_await eng::WaitUntil([&check] { return check.IsCompleted(); });
  if (!check.Succeeded()) {
    log.Error("FirebaseInitFalse");
    co_return;
  }
  log.Info("FirebaseInitComplete");
  log.Info("Enabling data collection.");
  log.Info("Set user properties.");
  if (auto* analytics = world().GetService<sdk::analytics::AnalyticsService>()) {
    analytics->SetAnalyticsCollectionEnabled(true);
    analytics->SetUserProperty("sign_up_method", "Google");
    analytics->SetSessionTimeoutDuration(kSessionTimeoutSeconds);
  }

  // The earlier go-ahead was seen before the delay and the dependency check. The gateway is waited
  // for again because AdsKey would return fallbackAdsKey if the ad manager were gone by now.
  co_await eng::WaitUntil([this] { return GatewayExists(); });
  std::string k = AdsKey();
  // The ad settings and link kept in the preferences serve as defaults, so a run without a
  // successful fetch can go on with them. With k = test_android the three keys are test_android,
  // test_android_more_game_link and test_android_notification_setting.
  defaults[k] = world().prefs().GetString(kAdsSettingKey, "O");
  defaults[k + "_more_game_link"] = world().prefs().GetString(kMoreGameKey, "");
  defaults[k + "_notification_setting"] = "O";
  // Written last, so an authored entry wins over a default of the same key set above or through
  // SetDefault.
  for (const RemoteConfigData& e : RemoteData) defaults[e.Key] = e.Data;
  sdk::remoteconfig::Pending set = svc->SetDefaults(defaults);
  co_await eng::WaitUntil([&set] { return set.IsCompleted(); });

  sdk::remoteconfig::Pending fetch = svc->Fetch(0);
  co_await eng::WaitUntil([&fetch] { return fetch.IsCompleted(); });
  log.Info("Firebase Fetch Complete");
  if (svc->lastFetchStatus() == sdk::remoteconfig::FetchStatus::Success) {
    sdk::remoteconfig::Pending activate = svc->Activate();
    co_await eng::WaitUntil([&activate] { return activate.IsCompleted(); });
  }
  Publish();
}

// Rewrites each entry's Data in place. A rejected value is logged and leaves the authored default
// standing, so one bad remote value does not hold up the other entries or the completion.
void RemoteConfigManager::Publish() {
  auto* svc = world().GetService<sdk::remoteconfig::RemoteConfigService>();
  for (RemoteConfigData& e : RemoteData) {
    sdk::remoteconfig::ConfigValue v = svc->GetValue(e.Key);
    // A value that does not read as the entry's type keeps the value in force.
    auto reject = [&](const char* expected) {
      world().log().Error("RemoteConfigManager: the remote value \"" + v.text + "\" of \"" + e.Key + "\" is not " +
                          expected + "; \"" + e.Data + "\" is kept");
    };
    switch (e.DataType) {
      case RemoteConfigDataType::Bool:
        // Stored in the spelling that IsTrue reads, whatever form the service accepted as a
        // boolean.
        if (auto b = v.AsBool()) e.Data = *b ? "True" : "False";
        else reject("true or false");
        break;
      case RemoteConfigDataType::Int:
        // The range is checked before the cast: 3000000000 is above INT_MAX and is rejected
        // instead of being turned into a different number.
        if (auto l = v.AsLong(); l && *l >= INT_MIN && *l <= INT_MAX) e.Data = std::to_string(static_cast<int>(*l));
        else reject("a whole number that fits 32 bits");
        break;
      case RemoteConfigDataType::Float:
        // NaN fails this comparison and infinity exceeds FLT_MAX, so both are rejected, as is a
        // double too large for a float.
        if (auto d = v.AsDouble(); d && std::fabs(*d) <= FLT_MAX) e.Data = FloatText(static_cast<float>(*d));
        else reject("a number");
        break;
      case RemoteConfigDataType::String:
        e.Data = WithoutCarriageReturns(v.text);
        break;
    }
  }
  // An empty remote link leaves the stored one alone.
  std::string link = GetRemoteString(AdsKey() + "_more_game_link");
  if (!link.empty()) world().prefs().SetString(kMoreGameKey, link);

  // Set before the listeners run, so a listener that calls AddOnFetchComplete from its callback
  // has its function run at once; the raise works on a snapshot and would miss it.
  isFetchComplete = true;
  OnFetchComplete.Invoke();
}

bool RemoteConfigManager::OpenMoreGameLink() {
  // The link comes from the preferences and not from the service, so one saved in an earlier run
  // can be opened before this run's fetch has completed.
  std::string link = world().prefs().GetString(kMoreGameKey, "");
  if (!eng::IsWebUrl(link)) {
    world().log().Warning("RemoteConfigManager: the more-games link \"" + link + "\" is not an http or https link; not opened");
    return false;
  }
  return world().platform().OpenURL(link);
}

void RegisterRemoteConfigManager(eng::World& world) {
  world.registry().Register<RemoteConfigManager>("RemoteConfigManager");
}

}  // namespace API::RemoteConfig
