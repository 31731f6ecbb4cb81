/*
 * Collects analytics events, holds them until sending is allowed and delivers them in order. Every
 * event method ends in Send, which normalises the name and either delivers at once or queues;
 * Update empties the queue once ReadyToSend says yes. Deliver writes the log line and passes the
 * event to the analytics service. The attribution service is reached separately, by the ad-revenue
 * record and by a coroutine for the first-open event, and neither of these goes through the queue.
 */
#include "game/api/LogEventManager.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "game/api/ServiceInstance.h"
#include "game/api/RemoteConfigManager.h"
#include "sdk/analytics/Analytics.h"

namespace API::LogEvent {

namespace {

// For the log line only: doubles are cut to six significant digits, so 0.0123456789 shows as
// 0.0123457, while Deliver gives the service the full value.
std::string FormatValue(const Parameter::ValueType& v) {
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", std::get<double>(v));
  return buf;
}

// "True"/"False", the text form the dashboards expect for flags.
const char* FlagText(bool on) { return on ? "True" : "False"; }

}  // namespace

void LogEventManager::Awake() {
  // The debug switch applies to the whole game. It only ever turns the log off: a log the
  // command line silenced (--quiet) stays silent.
  eng::Log& log = world().log();
  log.SetEnabled(IsUseDebug && log.enabled());
  if (!API::ClaimServiceInstance(this, Ins)) return;
}

void LogEventManager::OnEnable() {
  // The social-network SDK would be initialised here; this build has none.
  if (Ins != this || firstOpenStarted_) return;
  // Set before the coroutine starts and never cleared, so disabling and enabling the object again
  // does not start a second report.
  firstOpenStarted_ = true;
  StartCoroutine(FirstOpenReport());
}

void LogEventManager::OnDestroy() {
  // An instance that does not hold Ins must leave it alone, or its removal would cut callers off
  // from the active one.
  if (Ins == this) Ins = nullptr;
}

void LogEventManager::Deserialize(const eng::JsonNode& fields, eng::LoadContext&) {
  IsUseFirebaseLogEvent = fields.GetBool("IsUseFirebaseLogEvent", IsUseFirebaseLogEvent);
  IsUseAdjust = fields.GetBool("IsUseAdjust", IsUseAdjust);
  IsUseFacebook = fields.GetBool("IsUseFacebook", IsUseFacebook);
  IsUseDebug = fields.GetBool("IsUseDebug", IsUseDebug);
  AdjustFirstOpenEventId = fields.GetString("AdjustFirstOpenEventId", AdjustFirstOpenEventId);
}

eng::Routine LogEventManager::FirstOpenReport() {
  // The service is looked up again at each check, because it may be added or enabled after this
  // manager. If that never happens, the coroutine just keeps waiting.
  co_await eng::WaitUntil([this] {
    auto* a = world().GetService<sdk::analytics::AttributionService>();
    return a && a->IsEnabled();
  });
  world().log().Info("LogFirstEvent");
  eng::Prefs& prefs = world().prefs();
  if (prefs.GetInt(kFirstOpenKey, 0) != 0) co_return;
  if (AdjustFirstOpenEventId.empty()) {
    // Sending an event without its identifier would record nothing useful and use up the
    // once-per-installation report.
    world().log().Error("LogEventManager: no AdjustFirstOpenEventId is authored; the first-open event is not sent");
    co_return;
  }
  world().log().Info("LogFirstOpenEvent " + AdjustFirstOpenEventId);
  // No null check is needed: the wait above ended only after finding the service, and the
  // coroutine has not been suspended since.
  world().GetService<sdk::analytics::AttributionService>()->TrackEvent(AdjustFirstOpenEventId);
  // Stored after the event is handed over, so a stop between the two lines can repeat the report
  // but not lose it.
  prefs.SetInt(kFirstOpenKey, 1);
}

// The replacement of the pattern [^0-9a-zA-Z]+ by "_", then lower case, written out by
// hand: std::regex gives the same result here at many times the cost (and compile time).
std::string LogEventManager::NormalizeEventName(std::string_view eventName) {
  std::string out;
  // The result is never longer than the input, since each character adds at most one.
  out.reserve(eventName.size());
  bool inRun = false;
  for (char c : eventName) {
    // Plain ASCII ranges, independent of the locale. The bytes of an accented UTF-8 letter fall
    // outside them and become part of one underscore. An existing underscore counts as a separator
    // too, so "A__b!" gives "a_b_".
    bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
    if (lower || upper || digit) {
      out.push_back(upper ? static_cast<char>(c - 'A' + 'a') : c);
      inRun = false;
    } else if (!inRun) {
      out.push_back('_');
      inRun = true;
    }
  }
  return out;
}

void LogEventManager::LogFirebaseEvent(const std::string& eventName) { Send(eventName, nullptr, 0); }

void LogEventManager::LogFirebaseEvent(const std::string& eventName, const std::vector<Parameter>& param) {
  Send(eventName, param.data(), param.size());
}

void LogEventManager::LogFirebaseEvent(const std::string& eventName, std::initializer_list<Parameter> param) {
  Send(eventName, param.begin(), param.size());
}

void LogEventManager::LogFirebaseEvent(const std::string& eventName, const Parameter& param) {
  Send(eventName, &param, 1);
}

bool LogEventManager::ReadyToSend() const {
  // A gate that is set replaces the remote-configuration test entirely; the two are not combined.
  if (sendGate) return sendGate();
  auto* rc = API::RemoteConfig::RemoteConfigManager::Ins;
  return rc && rc->IsFetchComplete();
}

void LogEventManager::Send(const std::string& eventName, const Parameter* params, size_t count) {
  // The parameters are copied, because the caller's list may be a temporary that is gone before a
  // held event is sent.
  Event e{NormalizeEventName(eventName), std::vector<Parameter>(params, params + count)};
  // Nothing may overtake an event that is still held.
  if (held_.empty() && ReadyToSend()) Deliver(e);
  else held_.push_back(std::move(e));
}

void LogEventManager::Update() {
  if (held_.empty() || !ReadyToSend()) return;
  std::deque<Event> due;
  // The queue is moved to a local one first, so an event logged while these are being delivered
  // cannot disturb the loop by growing the container it runs over.
  due.swap(held_);
  for (const Event& e : due) Deliver(e);
}

void LogEventManager::Deliver(const Event& e) {
  std::string line = "LogEvent " + e.name;
  for (const Parameter& p : e.params) line += " " + p.Name + "=" + FormatValue(p.Value);
  world().log().Info(line);
  auto* analytics = world().GetService<sdk::analytics::AnalyticsService>();
  // The log line is already written at this point; without an analytics service the event ends
  // here and is not queued again.
  if (!analytics) return;
  std::vector<sdk::analytics::Parameter> params;
  params.reserve(e.params.size());
  for (const Parameter& p : e.params)
    std::visit([&](const auto& v) { params.push_back({p.Name, v}); }, p.Value);
  analytics->LogEvent(e.name, params);
}

// The level name goes in as it is, and Send cleans the joined text: "Big House" ends up as
// "level_big_house_start".
void LogEventManager::OnLevelStartLogEvent(const std::string& levelName) {
  LogFirebaseEvent("level_" + levelName + "_start");
}

void LogEventManager::OnLevelCompleteLogEvent(const std::string& levelName) {
  LogFirebaseEvent("level_" + levelName + "_complete");
}

void LogEventManager::OnUseItemLog(const std::string& ItemName, const std::string& levelName) {
  LogFirebaseEvent("use_" + ItemName + "_level_" + levelName);
}

// The precision text is appended outside the fixed buffer, so its length does not matter. The
// country comes from the ad itself, then from the adsCountryCode callback, and is empty if neither
// is there. The event is subject to holding like any other.
void LogEventManager::OnApplovinAdsRevenuePaid(const AdInfo& ad) {
  char head[96];
  std::snprintf(head, sizeof head, "FirebaseRevenue %.3f %.8g ", world().time().realtimeSinceStartup, ad.Revenue);
  world().log().Info(head + ad.RevenuePrecision);
  LogFirebaseEvent("ad_impression", {{"ad_platform", "Applovin"},
                                     {"ad_source", ad.NetworkName},
                                     {"ad_unit_name", ad.AdUnitIdentifier},
                                     {"currency", "USD"},
                                     {"value", ad.Revenue},
                                     {"placement", ad.Placement},
                                     {"country_code", !ad.CountryCode.empty() ? ad.CountryCode : adsCountryCode ? adsCountryCode() : std::string()},
                                     {"ad_format", ad.AdFormat}});
}

// Covers the attribution service alone, so a caller that wants both services informed must also
// call OnApplovinAdsRevenuePaid. Nothing is held here: if the service is absent, only the log line
// remains.
void LogEventManager::OnApplovinAdsRevenueAdjust(const AdInfo& ad) {
  char head[96];
  std::snprintf(head, sizeof head, "AdjustRevenue %.3f %.8g ", world().time().realtimeSinceStartup, ad.Revenue);
  world().log().Info(head + ad.RevenuePrecision);
  if (auto* a = world().GetService<sdk::analytics::AttributionService>())
    a->TrackAdRevenue({"applovin_max_sdk", ad.Revenue, "USD", ad.NetworkName, ad.AdUnitIdentifier, ad.Placement});
}

void LogEventManager::OnInterstitialNumReach(int numReach) {
  LogFirebaseEvent("impdau_inter_passed", Parameter("ImpdauPassed", numReach));
}

void LogEventManager::OnRewardedVideoNumReach(int numReach) {
  LogFirebaseEvent("impdau_reward_passed", Parameter("ImpdauPassed", numReach));
}

// The flag is sent as text; a bare bool would be promoted to int and arrive as 1 or 0.
void LogEventManager::OnCallShowInterstitialAds(bool HasAds, const std::string& placement) {
  LogFirebaseEvent("show_interstitial_ads", {{"has_ads", FlagText(HasAds)}, {"placement", placement}});
}

void LogEventManager::OnCallShowRewardedVideoAds(bool HasAds, const std::string& placement) {
  LogFirebaseEvent("show_rewarded_ads", {{"has_ads", FlagText(HasAds)}, {"placement", placement}});
}

void RegisterLogEventManager(eng::World& world) {
  world.registry().Register<LogEventManager>();
}

}  // namespace API::LogEvent
