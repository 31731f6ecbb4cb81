/*
 * Runs the game's banner, interstitial, rewarded and app-open ads through the mediation SDK and
 * decides when they may load or show. Awake picks the settings in force and starts the SDK; its
 * initialized event then requests the ads, and remote settings may replace the stored ones later.
 * Each full-screen format keeps one pending callback, moved out of its member before it runs, so a
 * show is answered at most once. Click counts, the removal flag and time intervals hold ads back,
 * and isAdsLeaveApp links ad activity to OnApplicationPause, so that coming back from an ad need
 * not bring up another.
 */
#include "game/api/AdManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "game/api/ServiceInstance.h"
#include "game/api/LogEventManager.h"
#include "game/api/RemoteConfigSource.h"
#include "sdk/ads/MediationSdk.h"

namespace API::Ads {

using sdk::ads::AdFormat;
using sdk::ads::AdInfo;
using sdk::ads::ErrorInfo;

namespace {

// Registers a member handler on an SDK event and returns how to take it off again.
template <class Ev, class Fn>
std::function<void()> Hook(Ev& ev, Fn fn) {
  // The returned function keeps a reference to the event, so the SDK object has to be alive when
  // OnDestroy calls it.
  int id = ev.Add(std::move(fn));
  return [&ev, id] { ev.Remove(id); };
}

API::LogEvent::AdImpressionInfo ToImpression(const AdInfo& a) {
  // CountryCode is not filled here; ForwardRevenue takes it from the SDK configuration.
  API::LogEvent::AdImpressionInfo i;
  i.Revenue = a.Revenue;
  i.RevenuePrecision = a.RevenuePrecision;
  i.NetworkName = a.NetworkName;
  i.AdUnitIdentifier = a.AdUnitIdentifier;
  i.Placement = a.Placement;
  i.AdFormat = a.Format;
  return i;
}

}  // namespace

void AdManager::Log(const std::string& line) { world().log().Info(line); }

// ---- creation -----------------------------------------------------------------------------

void AdManager::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  // Keys that are absent leave the member as it was, so scene data needs to name only what differs
  // from the defaults.
  if (f.Has("androidSetting")) androidSetting = AdsRemoteSetting::FromNode(f["androidSetting"]);
  if (f.Has("iosSetting")) iosSetting = AdsRemoteSetting::FromNode(f["iosSetting"]);
  if (f.Has("androidIdSetting")) androidIdSetting = AdsIdSetting::FromNode(f["androidIdSetting"]);
  if (f.Has("iosIdSetting")) iosIdSetting = AdsIdSetting::FromNode(f["iosIdSetting"]);
  isAutoLoadFull = f.GetBool("isAutoLoadFull", isAutoLoadFull);
  androidFirebaseKey = f.GetString("androidFirebaseKey", androidFirebaseKey);
  CanInitFirebase = f.GetBool("CanInitFirebase", CanInitFirebase);
}

void AdManager::Awake() {
  // A component that does not get the claim stops here: it hooks no SDK events and starts no
  // coroutine, so ads are not requested twice.
  if (!ClaimServiceInstance(this, Ins)) return;
  sdk_ = world().GetService<sdk::ads::MediationSdk>();

  eng::Prefs& prefs = world().prefs();
  const AdsRemoteSetting& editor = IsAndroid() ? androidSetting : iosSetting;
  // kNothingStored is the fallback value that tells a first run from a run with saved settings. On
  // a first run the authored settings for the platform are saved, so later runs take the other
  // branch.
  std::string stored = prefs.GetString(ADS_SETTING, kNothingStored);
  if (stored == kNothingStored) {
    curSetting = editor;
    prefs.SetString(ADS_SETTING, curSetting.ToJson());
  } else {
    std::string why;
    if (auto s = AdsRemoteSetting::FromJson(stored, &why)) {
      curSetting = *s;
    } else {
      // A damaged stored text is left as it is for the next remote update to replace.
      world().log().Warning("stored ad settings not applied (" + why + "); using the authored settings");
      curSetting = editor;
    }
  }
  hasSetting = true;
  // The ids come from the authored data and are not part of the remote settings. They and
  // curSetting must be in place before InitAds, which reads the SDK key and the interstitial
  // interval.
  curIdSetting = IsAndroid() ? androidIdSetting : iosIdSetting;
  InitAds();
  StartCoroutine(WaitInitRemoveConfig());
}

void AdManager::Start() {
  numInterShowed = world().prefs().GetInt(NUM_INTER_SHOWED, 0);
  numRewardShowed = world().prefs().GetInt(NUM_REWARD_SHOWED, 0);
}

void AdManager::OnDestroy() {
  // The hooked handlers capture this, so they have to come off before the object goes away.
  for (auto& off : unregister_) off();
  unregister_.clear();
  // Tested first so that destroying a duplicate does not clear the instance that holds the claim.
  if (Ins == this) Ins = nullptr;
}

void AdManager::InitAds() {
  Log("InitAds");
  std::string last = world().prefs().GetString(LAST_TIME_REFOCUS_SHOW, kNothingStored);
  std::optional<eng::DateTime> parsed;
  if (last != kNothingStored) {
    parsed = eng::DateTime::ParseRoundTrip(last);
    if (!parsed)
      world().log().Warning("LastTimeRefocusShow '" + last + "' is not a round-trip date-time; taken as absent");
  }
  // With no usable stored time the last refocus ad is taken as a day old, so an interval of up to
  // 86400 seconds has already passed.
  lastTimeRefocusShow = parsed ? *parsed : world().clock().Now().AddDays(-1);
  // Backdated by one full interval so that the first interstitial need not wait: at time 2 with an
  // interval of 30 this gives -28, and 2 - (-28) = 30 meets the test in CanShowFull.
  lastTimeShowFull = world().time().time - curSetting.TimeBetweenShowFull;
  Log("AdsInited");
  // Without a key or an SDK the initialized event is never hooked here, so IsAdsInited is not set
  // by it and ShowFull goes straight to its callback.
  if (curIdSetting.SDK_KEY_APPLOVIN.empty() || !sdk_) return;
  // Hooked before InitializeSdk so that the event cannot be missed, however soon it is raised.
  unregister_.push_back(Hook(sdk_->OnSdkInitializedEvent, [this](const sdk::ads::SdkConfiguration&) { OnSdkInitialized(); }));
  sdk_->SetDataProcessingOptions("Meta Audience Network", {"LDU"}, 0, 0);
  sdk_->SetSdkKey(curIdSetting.SDK_KEY_APPLOVIN);
  sdk_->InitializeSdk();
}

void AdManager::OnSdkInitialized() {
  RequestRewardBasedVideo();
  if (isAutoLoadFull) RequestFull();
  RequestApplovinBanner();
  // The banner has to be created by the request above before it is shown. IsHideBanner remembers a
  // HideBanner call that came before the SDK was ready and keeps the start banner away.
  if (curSetting.IsBannerInStart && !IsHideBanner) {
    Log("IsBannerInStart");
    ShowBanner();
  }
  if (curSetting.IsUseAppOpenAd) RequestApplovinAppOpen();
  // From here on ShowFull may show ads and HideBanner acts on the SDK directly instead of leaving
  // a note.
  IsAdsInited = true;
  StartCoroutine(WaitInitFirebase());
}

eng::Routine AdManager::WaitInitFirebase() {
  // A time limit for CanInitFirebase: the first app-open load result may set it sooner, but with
  // app-open ads off or slow to answer it is set after this one second.
  co_await eng::WaitForSecondsRealtime(1.0);
  CanInitFirebase = true;
}

eng::Routine AdManager::WaitInitRemoveConfig() {
  // The remote config source may come up after this component, so its instance is awaited rather
  // than read once in Awake.
  co_await eng::WaitUntil([] { return RemoteConfig::RemoteConfigSource::Ins != nullptr; });
  // The source may outlive this object, so the callback holds a lifetime token and does nothing
  // once that has expired.
  RemoteConfig::RemoteConfigSource::Ins->AddOnFetchComplete([this, alive = LifetimeToken()] {
    if (!alive.expired()) OnFirebaseInitComplete();
  });
}

// ---- remote settings ---------------------------------------------------------------------

void AdManager::OnFirebaseInitComplete() {
  std::string value;
  if (auto* rc = RemoteConfig::RemoteConfigSource::Ins) value = rc->GetRemoteString(androidFirebaseKey);
  ApplyRemoteSettings(std::move(value));
}

void AdManager::ApplyRemoteSettings(std::string value) {
  // Carriage returns are dropped before the text is compared, parsed and stored, so line endings
  // in the remote text make no difference.
  std::erase(value, '\r');
  Log("Key " + androidFirebaseKey + ": " + value);
  eng::Prefs& prefs = world().prefs();
  std::string why;
  // Nothing came from remote: the stored settings are applied again if there are any, otherwise
  // the authored ones are applied and stored.
  if (value == kNothingStored) {
    std::string stored = prefs.GetString(ADS_SETTING, kNothingStored);
    if (stored != kNothingStored) {
      if (auto s = AdsRemoteSetting::FromJson(stored, &why)) curSetting = *s;
      else world().log().Warning("stored ad settings not applied (" + why + "); the settings in force stay");
      return;
    }
    curSetting = IsAndroid() ? androidSetting : iosSetting;
    prefs.SetString(ADS_SETTING, curSetting.ToJson());
    return;
  }
  if (auto s = AdsRemoteSetting::FromJson(value, &why)) {
    curSetting = *s;
    // Stored only after it has parsed, so a bad remote text replaces neither the settings in force
    // nor the stored copy that the next Awake reads.
    prefs.SetString(ADS_SETTING, value);
  } else {
    world().log().Warning("remote ad settings not applied (" + why + "); the settings in force stay");
  }
}

// ---- banner -------------------------------------------------------------------------------

bool AdManager::CanRequestBanner() const { return numClickBanner < curSetting.MaxClickBanner; }

void AdManager::RegisterBannerHandlers() {
  // The flag keeps a repeated request from hooking the handlers again, which would count each
  // click and forward each revenue event twice.
  if (bannerHandlers || !sdk_) return;
  bannerHandlers = true;
  auto& e = sdk_->Banner;
  unregister_.push_back(Hook(e.OnAdLoadedEvent, [this](const std::string& id, const AdInfo& i) { OnBannerAdLoadedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdLoadFailedEvent, [this](const std::string& id, const ErrorInfo& er) { OnBannerAdFailedEvent(id, er); }));
  unregister_.push_back(Hook(e.OnAdClickedEvent, [this](const std::string& id, const AdInfo& i) { OnBannerAdClickedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdRevenuePaidEvent, [this](const std::string& id, const AdInfo& i) { OnBannerAdRevenuePaidEvent(id, i); }));
}

void AdManager::RequestApplovinBanner() {
  if (!CanShowAds()) {
    Log("RequestCan'tShow");
    return;
  }
  if (!CanRequestBanner()) {
    Log("RequestCan'tRequest");
    return;
  }
  if (!sdk_) return;
  // Hooked before the banner is created so that its first load result is already heard.
  RegisterBannerHandlers();
  sdk_->CreateBanner(curIdSetting.BANNER_ID_APPLOVIN, sdk::ads::BannerPosition::BottomCenter);
  // NoColor gives a fully transparent background; any other choice gives opaque black.
  eng::Color bg = curSetting.BannerColor == BannerColor::NoColor ? eng::Color{1, 1, 1, 0} : eng::Color{0, 0, 0, 1};
  sdk_->SetBannerBackgroundColor(curIdSetting.BANNER_ID_APPLOVIN, bg);
}

void AdManager::ShowBanner() {
  // Three things must agree: ads are not removed, the settings allow banners, and the click limit
  // has not been reached.
  if (!CanShowAds() || !curSetting.IsShowBanner) {
    Log("Can't Show Banner");
  } else if (!CanRequestBanner()) {
    Log("Can't Request Banner");
  } else {
    Log("ShowBanner");
    if (sdk_) sdk_->ShowBanner(curIdSetting.BANNER_ID_APPLOVIN);
  }
}

void AdManager::HideBanner() {
  if (IsAdsInited) {
    if (sdk_) sdk_->HideBanner(curIdSetting.BANNER_ID_APPLOVIN);
  } else {
    // Before the SDK is ready there is no banner to hide, so the wish is kept for
    // OnSdkInitialized.
    IsHideBanner = true;
  }
}

void AdManager::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) {}

void AdManager::OnBannerAdFailedEvent(const std::string&, const ErrorInfo&) { Log("FailLoadBanner"); }

void AdManager::OnBannerAdClickedEvent(const std::string&, const AdInfo&) {
  isAdsLeaveApp = true;
  ++numClickBanner;
  // With MaxClickBanner at 3 the third click hides the banner, and from then on 3 < 3 is false in
  // CanRequestBanner, so ShowBanner refuses as well.
  if (numClickBanner == curSetting.MaxClickBanner) HideBanner();
}

void AdManager::OnBannerAdRevenuePaidEvent(const std::string&, const AdInfo& info) { ForwardRevenue(info); }

// ---- interstitial ---------------------------------------------------------------------------

bool AdManager::CanShowAds() const { return world().prefs().GetInt(REMOVE_ADS, 0) != 1; }

bool AdManager::CanShowFull() const {
  // Measured on game time from the moment the last ad was shown: with an interval of 30 and an ad
  // at 100, 129 is too early and 130 is allowed.
  return IsAdsInited && world().time().time - lastTimeShowFull >= curSetting.TimeBetweenShowFull;
}

bool AdManager::HaveShowFull() const {
  return IsAdsInited && sdk_ && sdk_->IsReady(AdFormat::Interstitial, curIdSetting.FULL_ID_APPLOVIN);
}

bool AdManager::CanRequestFull() const {
  // An interstitial that is already loaded is not requested again.
  return numClickFull < curSetting.MaxClickFull && CanShowAds() &&
         !(sdk_ && sdk_->IsReady(AdFormat::Interstitial, curIdSetting.FULL_ID_APPLOVIN));
}

void AdManager::RegisterInterstitialHandlers() {
  if (fullHandlers || !sdk_) return;
  fullHandlers = true;
  auto& e = sdk_->Interstitial;
  unregister_.push_back(Hook(e.OnAdDisplayedEvent, [this](const std::string& id, const AdInfo& i) { Interstitial_OnAdDisplayedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdLoadedEvent, [this](const std::string& id, const AdInfo& i) { OnInterstitialLoadedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdClickedEvent, [this](const std::string& id, const AdInfo& i) { OnInterstitialClickedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdLoadFailedEvent, [this](const std::string& id, const ErrorInfo& er) { OnInterstitialFailedEvent(id, er); }));
  unregister_.push_back(Hook(e.OnAdDisplayFailedEvent, [this](const std::string& id, const ErrorInfo& er, const AdInfo& i) {
    InterstitialFailedToDisplayEvent(id, er, i);
  }));
  unregister_.push_back(Hook(e.OnAdHiddenEvent, [this](const std::string& id, const AdInfo& i) { OnInterstitialDismissedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdRevenuePaidEvent, [this](const std::string& id, const AdInfo& i) { OnInterstitialAdRevenuePaidEvent(id, i); }));
}

void AdManager::RequestFull() {
  if (!CanRequestFull() || !sdk_) return;
  RegisterInterstitialHandlers();
  sdk_->Load(AdFormat::Interstitial, curIdSetting.FULL_ID_APPLOVIN);
}

// Loads without hooking handlers. The interstitial handlers here are what call it, directly or by
// the delayed retry, so the hooks are already in place.
void AdManager::WaitLoadFull() {
  if (sdk_) sdk_->Load(AdFormat::Interstitial, curIdSetting.FULL_ID_APPLOVIN);
}

void AdManager::ShowFull(const std::string& location, std::function<void()> callback) {
  // Replaces a callback that is still pending. The new one is answered when the ad closes or
  // cannot be displayed, or a frame later when no ad is shown.
  OnFullClosed = std::move(callback);
  if (IsAdsInited) {
    bool ready = HaveShowFull();
    // Logged with the ad's readiness before the removal flag and the interval are tested, so calls
    // that show nothing are recorded too.
    if (LogEvent::LogEventManager::Ins) LogEvent::LogEventManager::Ins->OnCallShowInterstitialAds(ready, location);
    if (CanShowAds() && CanShowFull() && ready) {
      // Marks the coming loss of focus as caused by an ad, so OnApplicationPause can skip the
      // return from it.
      isAdsLeaveApp = true;
      lastTimeShowFull = world().time().time;
      sdk_->Show(AdFormat::Interstitial, curIdSetting.FULL_ID_APPLOVIN, location);
      return;
    }
  }
  // Without an ad the caller continues by the same coroutine as after a closed one, so the
  // callback does not run inside ShowFull itself.
  StartCoroutine(CompleteMethodfull());
}

eng::Routine AdManager::CompleteMethodfull() {
  Log("StartCompleteMethod");
  co_await eng::WaitForFrame();
  if (OnFullClosed) {
    // Cleared first: the callback may ask for the next ad.
    auto cb = std::exchange(OnFullClosed, nullptr);
    cb();
  }
}

// Restarts the interval without an ad, so the next interstitial has to wait the full time from
// now.
void AdManager::ResetShowFullTime() { lastTimeShowFull = world().time().time; }

void AdManager::OnInterstitialDismissedEvent(const std::string&, const AdInfo&) {
  if (isAutoLoadFull) WaitLoadFull();
  StartCoroutine(CompleteMethodfull());
  // Only an ad that was shown and closed counts; the display-failure handler reloads and continues
  // the caller without counting.
  CountUp(&numInterShowed, NUM_INTER_SHOWED, true);
}

void AdManager::InterstitialFailedToDisplayEvent(const std::string&, const ErrorInfo& error, const AdInfo&) {
  world().log().Error(error.Message);
  if (isAutoLoadFull) WaitLoadFull();
  StartCoroutine(CompleteMethodfull());
}

void AdManager::OnInterstitialFailedEvent(const std::string&, const ErrorInfo&) {
  Log("Interstitial AppLovin load failed");
  ++curRetryFull;
  // The delay doubles with each failure in a row: 2, 4, 8, 16, 32, then 64 from the sixth on. A
  // successful load sets the counter back to 0, so the next failure starts at 2 again.
  double delay = std::pow(2.0, std::min(6, curRetryFull));
  Invoke("WaitLoadFull", static_cast<float>(delay), [this] { WaitLoadFull(); });
}

void AdManager::OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& info) {
  curRetryFull = 0;
  Log("AdLoaded " + sdk::ads::MaskId(adUnitId) + " " + info.NetworkName + " " + info.Format + " " +
      sdk::ads::MaskId(info.AdUnitIdentifier));
}

void AdManager::Interstitial_OnAdDisplayedEvent(const std::string& adUnitId, const AdInfo& info) {
  Log("AdDisplayed " + sdk::ads::MaskId(adUnitId) + " " + info.NetworkName + " " + info.Format + " " +
      sdk::ads::MaskId(info.AdUnitIdentifier));
}

void AdManager::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {
  isAdsLeaveApp = true;
  // CanRequestFull compares this with MaxClickFull, so RequestFull stops asking for ads once the
  // limit is reached.
  ++numClickFull;
}

void AdManager::OnInterstitialAdRevenuePaidEvent(const std::string&, const AdInfo& info) { ForwardRevenue(info); }

// ---- rewarded video ------------------------------------------------------------------------

bool AdManager::IsRewardVideoAvailable() const {
  return sdk_ && sdk_->IsReady(AdFormat::Rewarded, curIdSetting.REWARD_ID_APPLOVIN);
}

bool AdManager::CanRequestVideo() const { return numClickReward < curSetting.MaxClickVideo; }

void AdManager::RegisterRewardedHandlers() {
  if (rewardHandlers || !sdk_) return;
  rewardHandlers = true;
  auto& e = sdk_->Rewarded;
  unregister_.push_back(Hook(e.OnAdLoadedEvent, [this](const std::string& id, const AdInfo& i) { OnRewardedAdLoadedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdLoadFailedEvent, [this](const std::string& id, const ErrorInfo& er) { OnRewardedAdFailedEvent(id, er); }));
  unregister_.push_back(Hook(e.OnAdDisplayFailedEvent, [this](const std::string& id, const ErrorInfo& er, const AdInfo& i) {
    OnRewardedAdFailedToDisplayEvent(id, er, i);
  }));
  unregister_.push_back(Hook(e.OnAdDisplayedEvent, [this](const std::string& id, const AdInfo& i) { OnRewardedAdDisplayedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdClickedEvent, [this](const std::string& id, const AdInfo& i) { OnRewardedAdClickedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdHiddenEvent, [this](const std::string& id, const AdInfo& i) { OnRewardedAdDismissedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdReceivedRewardEvent, [this](const std::string& id, const sdk::ads::Reward&, const AdInfo& i) {
    OnRewardedAdReceivedRewardEvent(id, i);
  }));
  unregister_.push_back(Hook(e.OnAdRevenuePaidEvent, [this](const std::string& id, const AdInfo& i) { OnRewardedAdRevenuePaidEvent(id, i); }));
}

void AdManager::RequestRewardBasedVideo() {
  // The rewarded path does not look at the removal flag: a player who removed ads can still watch
  // a video for its reward.
  if (!CanRequestVideo() || IsRewardVideoAvailable() || !sdk_) return;
  RegisterRewardedHandlers();
  sdk_->Load(AdFormat::Rewarded, curIdSetting.REWARD_ID_APPLOVIN);
}

void AdManager::ShowRewardedVideo(const std::string& location, std::function<void(bool)> callback) {
  OnCompleteMethod = std::move(callback);
  // True means that no result is known yet. The reward event clears it, and a dismissal that still
  // finds it set reports false.
  triggerCompleteMethod = true;
  bool ready = IsRewardVideoAvailable();
  if (LogEvent::LogEventManager::Ins) LogEvent::LogEventManager::Ins->OnCallShowRewardedVideoAds(ready, location);
  if (ready) {
    isAdsLeaveApp = true;
    sdk_->Show(AdFormat::Rewarded, curIdSetting.REWARD_ID_APPLOVIN, location);
    return;
  }
  // Starts a load so that a later attempt may find a video ready; this attempt is still answered
  // with false.
  if (sdk_) sdk_->Load(AdFormat::Rewarded, curIdSetting.REWARD_ID_APPLOVIN);
  // Answered here and now; nothing is left pending for a later video to answer.
  triggerCompleteMethod = false;
  // The member is emptied before the call, so a callback that asks for another video can set its
  // own without having it wiped afterwards.
  if (auto cb = std::exchange(OnCompleteMethod, nullptr)) cb(false);
}

eng::Routine AdManager::CompleteMethodRewardedVideo(bool val) {
  co_await eng::WaitForFrame();
  // Empty when the caller passed none or when an earlier result has already answered it.
  if (OnCompleteMethod) {
    auto cb = std::exchange(OnCompleteMethod, nullptr);
    cb(val);
  }
}

void AdManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdInfo&) {
  // Cleared before the ad is hidden, so the dismissal that follows does not report the same video
  // as unwatched.
  triggerCompleteMethod = false;
  if (sdk_) sdk_->Load(AdFormat::Rewarded, curIdSetting.REWARD_ID_APPLOVIN);
  StartCoroutine(CompleteMethodRewardedVideo(true));
  CountUp(&numRewardShowed, NUM_REWARD_SHOWED, false);
}

void AdManager::OnRewardedAdDismissedEvent(const std::string&, const AdInfo&) {
  if (sdk_) sdk_->Load(AdFormat::Rewarded, curIdSetting.REWARD_ID_APPLOVIN);
  if (triggerCompleteMethod) StartCoroutine(CompleteMethodRewardedVideo(false));
}

void AdManager::OnRewardedAdFailedEvent(const std::string&, const ErrorInfo& error) {
  Log(std::string("Rewarded ad failed to load with error code: ") + sdk::ads::ErrorCodeName(error.Code));
  // Retries at once, at most maxRetryCount times in a row; a successful load resets the count.
  // After that the next load comes from another request or show.
  if (currentRetryRewardedVideo < maxRetryCount) {
    ++currentRetryRewardedVideo;
    if (sdk_) sdk_->Load(AdFormat::Rewarded, curIdSetting.REWARD_ID_APPLOVIN);
  }
}

void AdManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) { currentRetryRewardedVideo = 0; }

void AdManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const ErrorInfo& error, const AdInfo&) {
  Log(std::string("Rewarded ad failed to display with error code: ") + sdk::ads::ErrorCodeName(error.Code));
  if (sdk_) sdk_->Load(AdFormat::Rewarded, curIdSetting.REWARD_ID_APPLOVIN);
  // The caller is told the video was not watched rather than left waiting.
  if (triggerCompleteMethod) {
    triggerCompleteMethod = false;
    StartCoroutine(CompleteMethodRewardedVideo(false));
  }
}

void AdManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) { Log("ShowReward"); }

void AdManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {
  isAdsLeaveApp = true;
  ++numClickReward;
}

void AdManager::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo& info) { ForwardRevenue(info); }

// ---- app-open -------------------------------------------------------------------------------

void AdManager::RegisterAppOpenHandlers() {
  if (aoaHandlers || !sdk_) return;
  aoaHandlers = true;
  auto& e = sdk_->AppOpen;
  unregister_.push_back(Hook(e.OnAdDisplayedEvent, [this](const std::string& id, const AdInfo& i) { OnAOADisplayedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdDisplayFailedEvent, [this](const std::string& id, const ErrorInfo& er, const AdInfo& i) {
    OnAOADisplayFailedEvent(id, er, i);
  }));
  unregister_.push_back(Hook(e.OnAdHiddenEvent, [this](const std::string& id, const AdInfo& i) { OnAOAHiddenEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdLoadedEvent, [this](const std::string& id, const AdInfo& i) { OnAOALoadedEvent(id, i); }));
  unregister_.push_back(Hook(e.OnAdLoadFailedEvent, [this](const std::string& id, const ErrorInfo& er) { OnAOALoadFailedEvent(id, er); }));
  unregister_.push_back(Hook(e.OnAdRevenuePaidEvent, [this](const std::string& id, const AdInfo& i) { OnAOARevenuePaidEvent(id, i); }));
}

void AdManager::RequestApplovinAppOpen() {
  if (!sdk_) return;
  // The handlers go on before the load, since the first loaded event is what shows the opening ad.
  RegisterAppOpenHandlers();
  LoadAppOpen();
}

void AdManager::LoadAppOpen() {
  if (sdk_) sdk_->Load(AdFormat::AppOpen, curIdSetting.AOA_ID_APPLOVIN);
}

void AdManager::ShowAppOpen(const std::string&, std::function<void()> callback) {
  if (!CanShowAds()) return;
  OnAOAClosed = std::move(callback);
  // A ready ad leaves the callback waiting for the hidden or display-failed event. With none ready
  // the callback runs at once, inside this call.
  if (sdk_ && sdk_->IsReady(AdFormat::AppOpen, curIdSetting.AOA_ID_APPLOVIN)) {
    sdk_->Show(AdFormat::AppOpen, curIdSetting.AOA_ID_APPLOVIN);
    isAdsLeaveApp = true;
  } else if (auto cb = std::exchange(OnAOAClosed, nullptr)) {
    cb();
  }
}

eng::Routine AdManager::CompleteMethodAOA() {
  Log("StartCompleteMethod");
  co_await eng::WaitForFrame();
  // Ads shown with a null callback, such as the opening one, end here with nothing to call.
  if (OnAOAClosed) {
    auto cb = std::exchange(OnAOAClosed, nullptr);
    cb();
  }
}

void AdManager::OnAOALoadedEvent(const std::string&, const AdInfo&) {
  curRetryAOA = 0;
  // Only the first load result of the run may bring up an ad by itself; later loads just keep one
  // ready for ShowAppOpen. CanInitFirebase is released here without waiting for the timer.
  if (!showFirstOpen) {
    ShowAppOpen("first_open", nullptr);
    showFirstOpen = true;
    CanInitFirebase = true;
  }
}

void AdManager::OnAOALoadFailedEvent(const std::string&, const ErrorInfo&) {
  Log("LoadAOAFailed");
  // A failed first load uses up the opening chance too, so a retry that succeeds later does not
  // put an ad in the middle of play.
  if (!showFirstOpen) {
    showFirstOpen = true;
    CanInitFirebase = true;
  }
  // The first few failures reload at once; a run of them (no network, no fill) backs off
  // like the interstitial's ladder so the load does not spin for the rest of the run.
  ++curRetryAOA;
  if (curRetryAOA <= maxRetryCount) {
    LoadAppOpen();
  } else {
    // Counted from the end of the immediate retries: the first failure beyond maxRetryCount waits
    // 2, the next 4, and from the sixth on 64.
    double delay = std::pow(2.0, std::min(6, curRetryAOA - maxRetryCount));
    Invoke("LoadAppOpen", static_cast<float>(delay), [this] { LoadAppOpen(); });
  }
}

void AdManager::OnAOADisplayFailedEvent(const std::string&, const ErrorInfo&, const AdInfo&) {
  Log("ShowAOAFailed");
  LoadAppOpen();
  if (OnAOAClosed) StartCoroutine(CompleteMethodAOA());  // the caller continues as if it closed
}

void AdManager::OnAOADisplayedEvent(const std::string&, const AdInfo&) { Log("ShowAOA"); }

void AdManager::OnAOAHiddenEvent(const std::string&, const AdInfo&) {
  // The next ad is requested as soon as this one closes, so it can be ready for the next return to
  // the game.
  LoadAppOpen();
  isAOAOff = true;
  StartCoroutine(CompleteMethodAOA());
}

void AdManager::OnAOARevenuePaidEvent(const std::string&, const AdInfo& info) { ForwardRevenue(info); }

// ---- shared -------------------------------------------------------------------------------

void AdManager::RemoveAds() {
  // CanShowAds tests for exactly this value. The flag is stored, so interstitials, banners and
  // app-open ads stay off in later runs.
  world().prefs().SetInt(REMOVE_ADS, 1);
  HideBanner();
}

void AdManager::ShowMediationDebugger() {
  if (sdk_) sdk_->ShowMediationDebugger();
}

void AdManager::CountUp(int* counter, const char* key, bool interstitial) {
  // The counter stops at kNumReach. If that were 10, the step from 9 to 10 is saved and reported
  // and further calls return here, so the milestone is reported once even across runs.
  if (*counter > kNumReach - 1) return;
  ++*counter;
  world().prefs().SetInt(key, *counter);
  if (*counter == kNumReach && LogEvent::LogEventManager::Ins) {
    if (interstitial) LogEvent::LogEventManager::Ins->OnInterstitialNumReach(kNumReach);
    else LogEvent::LogEventManager::Ins->OnRewardedVideoNumReach(kNumReach);
  }
}

void AdManager::ForwardRevenue(const AdInfo& info) {
  auto* log = LogEvent::LogEventManager::Ins;
  // Revenue is dropped while no log manager exists; it is not kept for later.
  if (!log) return;
  auto impression = ToImpression(info);
  // The country belongs to the SDK configuration rather than to the single ad, so it is added here
  // for all four formats.
  if (sdk_) impression.CountryCode = sdk_->Configuration().CountryCode;
  log->OnApplovinAdsRevenuePaid(impression);
  log->OnApplovinAdsRevenueAdjust(impression);
}

void AdManager::UpdateLastRefocusTime() {
  lastTimeRefocusShow = world().clock().Now();
  // Written as a round-trip text because InitAds reads it back with ParseRoundTrip in the next
  // run, which carries the interval over a restart.
  world().prefs().SetString(LAST_TIME_REFOCUS_SHOW, lastTimeRefocusShow.ToRoundTrip());
}

void AdManager::OnApplicationPause(bool pause) {
  // The system may pause the game before Awake has chosen settings, so hasSetting is tested before
  // curSetting is used.
  if (!hasSetting || !curSetting.IsRefocusShowAds) return;
  double since = world().clock().Now().SecondsSince(lastTimeRefocusShow);
  // Ads belong to the return, not to the departure, so a call with pause set does nothing. With an
  // interval of 60, coming back 45 seconds after the last refocus ad does nothing either.
  if (since < curSetting.TimeBetweenRefocusShow || pause) return;
  if (isAdsLeaveApp) {
    // The mark covers a single return: it is cleared here, and the next return may show an ad
    // again.
    isAdsLeaveApp = false;
    return;
  }
  if (curSetting.IsUseAppOpenAd) ShowAppOpen("app_unpause", nullptr);
  else ShowFull("app_unpause", nullptr);
  // Starts the refocus interval anew and saves it.
  UpdateLastRefocusTime();
}

// The type name given here is the one by which scene data refers to the component.
void RegisterAdsModule(eng::World& world) { world.registry().Register<AdManager>("AdManager"); }

}  // namespace API::Ads
