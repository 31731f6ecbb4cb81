#pragma once
// Starts the remote-configuration service once per run, hands it the defaults, fetches the
// live values and publishes them as text in the authored RemoteData entries. Its completion
// also opens the gate of analytics (no event goes out before it, see LogEventManager).
//
// One pass per run, on the main thread:
//   wait for the ad gateway's go-ahead -> wait startDelay s of real time -> dependency check
//   (unavailable: "FirebaseInitFalse" on the error log, never completes this run) -> enable
//   analytics collection -> wait for the ad gateway -> set defaults -> fetch (cache age 0)
//   -> activate when the fetch succeeded -> publish RemoteData and the more-games link ->
//   IsFetchComplete, OnFetchComplete.
// A failed fetch still completes: the defaults (or values activated in an earlier run) apply.
#include "game/api/PrefKeys.h"
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/api/RemoteConfigSource.h"
#include "game/api/MulticastEvent.h"

namespace eng {
class World;
}

namespace API::RemoteConfig {

enum class RemoteConfigDataType { Bool = 0, Int = 1, Float = 2, String = 3 };

// One authored remote entry. `Data` holds the authored default until the values are ready,
// then the live value, as text: "True"/"False", a decimal integer, a number, or the text.
struct RemoteConfigData {
  std::string Key;
  RemoteConfigDataType DataType = RemoteConfigDataType::String;
  std::string Data;

  // A boolean read of Data: "True" or "False" in any case; anything else reads false.
  bool IsTrue() const;
};

class RemoteConfigManager : public eng::Behaviour, public RemoteConfigSource {
 public:
  static inline RemoteConfigManager* Ins = nullptr;
  static constexpr const char* kAdsSettingKey = PrefKeys::AdsSetting;  // the ad settings in force, or "O"
  static constexpr const char* kMoreGameKey = PrefKeys::MoreGame;      // the more-games link

  // Raised once, when the values are ready.
  MulticastEvent<> OnFetchComplete;
  bool IsFetchComplete() const { return isFetchComplete; }

  // Authored.
  bool IsUseRemoteConfig = true;  // kept for the scene files; nothing reads it
  // Entry 0 is the Boolean switch of the trial skins in the first matches.
  std::vector<RemoteConfigData> RemoteData;
  float startDelay = 6;  // real seconds between the ad gateway's go-ahead and the service check
  // The ad gateway's remote key while no gateway is linked (its own default).
  std::string fallbackAdsKey = "test_android";

  // The defaults handed to the service; SetDefault adds one before they are handed over.
  std::map<std::string, std::string> defaults;
  void SetDefault(const std::string& key, const std::string& value);

  // What the pass needs from the ad gateway. Unset parts mean "no ad gateway in this
  // build": start at once, and build the keys from fallbackAdsKey.
  struct AdGatewayLink {
    std::function<bool()> exists;           // the ad gateway has been created
    std::function<bool()> canInitFirebase;  // it lets the remote configuration start
    std::function<std::string()> remoteKey; // the key of its remote ad settings (k)
  };
  AdGatewayLink adGateway;
  // Authored: with no link hooks set, wait for the scene's ad manager and take its key and
  // go-ahead (the main scene). Off: no ad gateway, start at once with fallbackAdsKey.
  bool waitForAdManager = false;

  // The key k under which the ad settings are published; k + "_more_game_link" and
  // k + "_notification_setting" are built from it.
  std::string AdsKey() const;
  // The service's current value of `key` as text with every carriage return removed
  // (as typed in a web console); empty when the service does not know it or there is none.
  // The ad gateway reads its settings under AdsKey() with it after OnFetchComplete.
  std::string GetRemoteString(const std::string& key) const override;
  // Runs fn once the values are ready: at once when they already are.
  void AddOnFetchComplete(std::function<void()> fn) override;
  // Opens the stored more-games link with the platform's URL opener, only when it is an
  // http or https link; false (with a log line) otherwise.
  bool OpenMoreGameLink();

  void Awake() override;
  void OnDestroy() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::Routine StartAndFetch();
  void Publish();
  bool GatewayExists() const;
  bool GatewayLetsStart() const;

  bool isFetchComplete = false;
};

// Makes the manager creatable from scene files by its type name.
void RegisterRemoteConfigManager(eng::World& world);

}  // namespace API::RemoteConfig
