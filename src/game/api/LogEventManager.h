#pragma once
// The one gateway for analytics events. For now it writes each event, with its parameters,
// to the debug log; delivery to the analytics service replaces the body of the send.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Behaviour.h"

namespace eng {
class World;
}

namespace API::LogEvent {

// One analytics parameter: a name and a text, 64-bit integer or double value.
struct Parameter {
  using ValueType = std::variant<std::string, int64_t, double>;
  Parameter(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}
  Parameter(std::string name, const char* value) : Name(std::move(name)), Value(std::string(value)) {}
  Parameter(std::string name, int64_t value) : Name(std::move(name)), Value(value) {}
  Parameter(std::string name, int value) : Name(std::move(name)), Value(int64_t(value)) {}
  Parameter(std::string name, double value) : Name(std::move(name)), Value(value) {}

  std::string Name;
  ValueType Value;
};

// One paid ad impression as the ad gateway reports it.
struct AdImpressionInfo {
  double Revenue = 0;  // US dollars
  std::string RevenuePrecision;
  std::string NetworkName;
  std::string AdUnitIdentifier;
  std::string Placement;
  std::string AdFormat;
  std::string CountryCode;  // from the ad SDK's configuration
};

class LogEventManager : public eng::Behaviour {
 public:
  static inline LogEventManager* Ins = nullptr;

  bool IsUseFirebaseLogEvent = true;
  bool IsUseAdjust = true;
  bool IsUseFacebook = true;
  bool IsUseDebug = true;  // switches the whole game's debug log on or off
  std::string AdjustFirstOpenEventId;

  void LogFirebaseEvent(const std::string& eventName);
  void LogFirebaseEvent(const std::string& eventName, const std::vector<Parameter>& param);
  // For a list written in place: LogFirebaseEvent("Level_x", {{"state", "win"}, {"role", "hider"}}).
  void LogFirebaseEvent(const std::string& eventName, std::initializer_list<Parameter> param);
  void LogFirebaseEvent(const std::string& eventName, const Parameter& param);

  // Ad reports (from the ad gateway).
  void OnInterstitialNumReach(int numReach);   // "impdau_inter_passed", ImpdauPassed
  void OnRewardedVideoNumReach(int numReach);  // "impdau_reward_passed", ImpdauPassed
  void OnCallShowInterstitialAds(bool HasAds, const std::string& placement);  // "show_interstitial_ads"
  void OnCallShowRewardedVideoAds(bool HasAds, const std::string& placement);  // "show_rewarded_ads"
  // "ad_impression" to analytics; the attribution service's ad-revenue record.
  void OnApplovinAdsRevenuePaid(const AdImpressionInfo& adInfo);
  void OnApplovinAdsRevenueAdjust(const AdImpressionInfo& adInfo);

  // Every run of characters other than 0-9, a-z, A-Z becomes one '_', then all lower case:
  // "Level_Big House" -> "level_big_house".
  static std::string NormalizeEventName(std::string_view eventName);

  void Awake() override;
  void OnDestroy() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  void Send(const std::string& eventName, const Parameter* params, size_t count);
};

// Makes the manager creatable from scene files by its type name.
void RegisterLogEventManager(eng::World& world);

}  // namespace API::LogEvent
