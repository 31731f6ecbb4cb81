#pragma once
// The one gateway between the game and the ad-mediation SDK. It owns the four formats
// (banner, interstitials — "full" ads —, rewarded videos, app-open ads), decides whether an
// ad may be shown (ads removed, pacing, click caps, readiness), keeps each format loaded,
// delivers the outcome of every request to its caller, shows an ad when the player comes
// back to the app and forwards every paid impression to analytics.
//
// Contracts the screens rely on:
//   - Every caller first checks that AdManager::Ins exists; without it, it grants the
//     reward or continues at once.
//   - ShowFull's callback runs after the ad closes, or in the next frame when none is shown.
//   - ShowRewardedVideo's callback gets true when the reward was earned, false when the
//     video was closed early, failed to display (next frame) or none was ready (within the
//     call, and a load starts).
//   - One callback of each format is pending at a time: a second request replaces the
//     first, whose caller is never called.
//   - ShowAppOpen with ads removed never calls back.
// All of it runs on the main thread; the SDK delivers its events from the frame.
#include "game/api/PrefKeys.h"
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DateTime.h"
#include "game/api/AdsIdSetting.h"
#include "game/api/AdsRemoteSetting.h"

namespace eng {
class World;
}
namespace sdk::ads {
class MediationSdk;
struct AdInfo;
struct ErrorInfo;
}  // namespace sdk::ads

namespace API::Ads {

class AdManager : public eng::Behaviour {
 public:
  static inline AdManager* Ins = nullptr;

  // Preference keys of this manager.
  static constexpr const char* ADS_SETTING = PrefKeys::AdsSetting;
  static constexpr const char* REMOVE_ADS = PrefKeys::RemoveAds;
  static constexpr const char* NUM_INTER_SHOWED = PrefKeys::NumInterShowed;
  static constexpr const char* NUM_REWARD_SHOWED = PrefKeys::NumRewardShowed;
  static constexpr const char* LAST_TIME_REFOCUS_SHOW = PrefKeys::LastTimeRefocusShow;
  // The stored-text marker for "nothing stored".
  static constexpr const char* kNothingStored = "O";
  // Stored counters stop here, and analytics hears of it once.
  static constexpr int kNumReach = 3;

  // ---- editor values ----
  AdsRemoteSetting androidSetting, iosSetting;
  AdsIdSetting androidIdSetting, iosIdSetting;
  bool isAutoLoadFull = true;
  std::string androidFirebaseKey = "test_android";
  // The gate that lets the remote configuration start.
  bool CanInitFirebase = false;

  // ---- state ----
  bool IsAdsInited = false;
  bool IsHideBanner = false;
  int maxRetryCount = 3;

  // ---- operations for the game ----
  void ShowFull(const std::string& location, std::function<void()> callback);
  void ShowRewardedVideo(const std::string& location, std::function<void(bool)> callback);
  void ShowAppOpen(const std::string& pos, std::function<void()> callback);
  void ShowBanner();
  void HideBanner();
  bool CanShowAds() const;
  bool CanShowFull() const;
  bool HaveShowFull() const;
  bool IsRewardVideoAvailable() const;
  bool IsRewardVideoApplovinAvailable() const { return IsRewardVideoAvailable(); }
  void RemoveAds();
  void ResetShowFullTime();
  const std::string& GetKey() const { return androidFirebaseKey; }
  bool IsAdsLeaveApp() const { return isAdsLeaveApp; }
  void SetIsAdsLeaveApp(bool v) { isAdsLeaveApp = v; }
  bool IsAOAOff() const { return isAOAOff; }
  bool ShowFirstOpen() const { return showFirstOpen; }
  void SetShowFirstOpen(bool v) { showFirstOpen = v; }
  // The SDK's test screen (Home's test-ads button).
  void ShowMediationDebugger();

  // ---- read by tests and the test screen ----
  const AdsRemoteSetting& CurSetting() const { return curSetting; }
  const AdsIdSetting& CurIdSetting() const { return curIdSetting; }
  int NumInterShowed() const { return numInterShowed; }
  int NumRewardShowed() const { return numRewardShowed; }
  int NumClickBanner() const { return numClickBanner; }
  int CurRetryFull() const { return curRetryFull; }
  int CurrentRetryRewardedVideo() const { return currentRetryRewardedVideo; }
  int CurRetryAOA() const { return curRetryAOA; }
  double LastTimeShowFull() const { return lastTimeShowFull; }
  const eng::DateTime& LastTimeRefocusShow() const { return lastTimeRefocusShow; }

  // Run each time the remote configuration reports a finished fetch.
  void OnFirebaseInitComplete();
  // Applies a remote value of the settings key (the text of OnFirebaseInitComplete).
  void ApplyRemoteSettings(std::string value);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pause) override;
  // Fields: "androidSetting", "iosSetting" (records as in the stored form),
  // "androidIdSetting", "iosIdSetting", "isAutoLoadFull", "androidFirebaseKey",
  // "CanInitFirebase".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

  // True in the Android build: chooses the Android records over the iOS ones.
  static constexpr bool IsAndroid() {
#if defined(__APPLE__)
    return false;
#else
    return true;
#endif
  }

 private:
  void InitAds();
  void OnSdkInitialized();
  eng::Routine WaitInitRemoveConfig();
  eng::Routine WaitInitFirebase();
  void RequestApplovinBanner();
  bool CanRequestBanner() const;
  void RequestFull();
  bool CanRequestFull() const;
  void WaitLoadFull();
  eng::Routine CompleteMethodfull();
  void RequestApplovinAppOpen();
  eng::Routine CompleteMethodAOA();
  void RequestRewardBasedVideo();
  bool CanRequestVideo() const;
  eng::Routine CompleteMethodRewardedVideo(bool val);
  void UpdateLastRefocusTime();
  void LoadAppOpen();

  void RegisterBannerHandlers();
  void RegisterInterstitialHandlers();
  void RegisterRewardedHandlers();
  void RegisterAppOpenHandlers();

  // Banner events.
  void OnBannerAdLoadedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnBannerAdFailedEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error);
  void OnBannerAdClickedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  // Interstitial events.
  void Interstitial_OnAdDisplayedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnInterstitialLoadedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnInterstitialClickedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnInterstitialFailedEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error,
                                        const sdk::ads::AdInfo& info);
  void OnInterstitialDismissedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnInterstitialAdRevenuePaidEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  // App-open events.
  void OnAOADisplayedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnAOADisplayFailedEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error,
                               const sdk::ads::AdInfo& info);
  void OnAOAHiddenEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnAOALoadedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnAOALoadFailedEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error);
  void OnAOARevenuePaidEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  // Rewarded events.
  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error,
                                        const sdk::ads::AdInfo& info);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);
  void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const sdk::ads::AdInfo& info);

  void ForwardRevenue(const sdk::ads::AdInfo& info);
  void CountUp(int* counter, const char* key, bool interstitial);
  void Log(const std::string& line);

  sdk::ads::MediationSdk* sdk_ = nullptr;
  AdsRemoteSetting curSetting;
  AdsIdSetting curIdSetting;
  bool hasSetting = false;
  bool isAdsLeaveApp = false;
  bool isAOAOff = false;
  int numInterShowed = 0, numRewardShowed = 0;
  int numClickBanner = 0, numClickFull = 0, numClickReward = 0;
  int curRetryFull = 0;
  double lastTimeShowFull = 0;
  std::function<void()> OnFullClosed;
  bool showFirstOpen = false;
  std::function<void()> OnAOAClosed;
  int curRetryAOA = 0;
  bool triggerCompleteMethod = false;
  int currentRetryRewardedVideo = 0;
  std::function<void(bool)> OnCompleteMethod;
  eng::DateTime lastTimeRefocusShow;
  bool bannerHandlers = false, fullHandlers = false, rewardHandlers = false, aoaHandlers = false;
  // Undo every handler registration (the SDK outlives a manager destroyed early).
  std::vector<std::function<void()>> unregister_;
};

// Makes AdManager creatable from scene files by its type name.
void RegisterAdsModule(eng::World& world);

}  // namespace API::Ads
