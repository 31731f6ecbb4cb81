#pragma once
// The one gateway for analytics. Callers give an event name and a short list of named
// parameters; the manager normalises the name, holds the event until the remote
// configuration has completed (its completion also means the analytics service is set
// up), and then sends it, with "LogEvent <name> <param>=<value> ..." on the debug log.
// Held events go out in the order they were asked for, all in the same frame. It also
// reports ad revenue to the analytics and attribution services and sends the attribution
// service's first-open event once per installation.
#include "game/api/PrefKeys.h"
#include <cstdint>
#include <deque>
#include <functional>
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

// A paid ad impression as the ad-mediation SDK reports it.
struct AdInfo {
  double Revenue = 0;  // US dollars
  std::string RevenuePrecision;
  std::string NetworkName;
  std::string AdUnitIdentifier;
  std::string Placement;
  std::string AdFormat;
  std::string CountryCode;  // from the ad SDK's configuration; empty: adsCountryCode below
};
using AdImpressionInfo = AdInfo;

class LogEventManager : public eng::Behaviour {
 public:
  static inline LogEventManager* Ins = nullptr;
  static constexpr const char* kFirstOpenKey = PrefKeys::FirstOpenEvent;  // 1 once the first-open event went out

  // Authored. The three service switches are kept for the scene files; nothing reads them.
  bool IsUseFirebaseLogEvent = true;
  bool IsUseAdjust = true;
  bool IsUseFacebook = true;
  bool IsUseDebug = true;  // switches the whole game's debug log on or off
  std::string AdjustFirstOpenEventId;  // the attribution service's identifier of the first-open event

  // What held events wait for. Empty (the game): the remote configuration's completion,
  // so with no remote configuration manager events are held for good. A test world of
  // other features that has none sets it to send at once.
  std::function<bool()> sendGate;
  // The ad-mediation SDK's country code for "ad_impression"; empty text while unset.
  std::function<std::string()> adsCountryCode;

  void LogFirebaseEvent(const std::string& eventName);
  void LogFirebaseEvent(const std::string& eventName, const std::vector<Parameter>& param);
  // For a list written in place: LogFirebaseEvent("Level_x", {{"state", "win"}, {"role", "hider"}}).
  void LogFirebaseEvent(const std::string& eventName, std::initializer_list<Parameter> param);
  void LogFirebaseEvent(const std::string& eventName, const Parameter& param);

  // Every run of characters other than 0-9, a-z, A-Z becomes one '_', then all lower case:
  // "Level_Big House" -> "level_big_house".
  static std::string NormalizeEventName(std::string_view eventName);

  void OnLevelStartLogEvent(const std::string& levelName);     // "level_<name>_start"
  void OnLevelCompleteLogEvent(const std::string& levelName);  // "level_<name>_complete"
  void OnUseItemLog(const std::string& ItemName, const std::string& levelName);  // "use_<item>_level_<level>"

  // Ad gateway calls. Revenue goes to the analytics service as "ad_impression" and to the
  // attribution service as an ad-revenue record.
  void OnApplovinAdsRevenuePaid(const AdInfo& adInfo);
  void OnApplovinAdsRevenueAdjust(const AdInfo& adInfo);
  void OnInterstitialNumReach(int numReach);  // "impdau_inter_passed", ImpdauPassed = numReach
  void OnRewardedVideoNumReach(int numReach);  // "impdau_reward_passed"
  // "show_interstitial_ads" / "show_rewarded_ads" with has_ads "True"/"False" and the placement.
  void OnCallShowInterstitialAds(bool HasAds, const std::string& placement);
  void OnCallShowRewardedVideoAds(bool HasAds, const std::string& placement);

  // Events asked for and not yet sent.
  size_t heldEventCount() const { return held_.size(); }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  struct Event {
    std::string name;  // normalised
    std::vector<Parameter> params;
  };
  void Send(const std::string& eventName, const Parameter* params, size_t count);
  bool ReadyToSend() const;
  void Deliver(const Event& e);
  eng::Routine FirstOpenReport();

  std::deque<Event> held_;
  bool firstOpenStarted_ = false;
};

// Makes the manager creatable from scene files by its type name.
void RegisterLogEventManager(eng::World& world);

}  // namespace API::LogEvent
