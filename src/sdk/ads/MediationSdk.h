#pragma once
// The ad-mediation SDK as the game sees it: initialisation, four ad formats addressed by
// ad-unit id, and events. Every event is delivered on the main thread, from the world's
// frame, never inside the call that caused it (a load, a show) — so a handler may safely
// start another load or show.
//
// Formats and their events:
//   banner        loaded, load failed, clicked, revenue paid
//   interstitial  loaded, load failed, displayed, display failed, clicked, hidden, revenue paid
//   rewarded      the interstitial's events and reward received
//   app-open      loaded, load failed, displayed, display failed, hidden, revenue paid
// A full-screen ad is consumed by its show: after hidden or display failed it is no longer
// ready until it is loaded again. Only one full-screen ad shows at a time.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace sdk::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
// The format label the SDK puts in AdInfo::Format: "BANNER", "INTER", "REWARDED", "APPOPEN".
const char* AdFormatLabel(AdFormat f);

enum class ErrorCode {
  Unspecified,
  NoFill,
  AdLoadFailed,
  NetworkError,
  NetworkTimeout,
  FullscreenAdAlreadyShowing,
  FullscreenAdNotReady,
  FullscreenAdDisplayFailed,
  SdkNotInitialized,
  InvalidAdUnitId,
};
// The enumeration name of a code ("NoFill", "FullscreenAdNotReady", ...).
const char* ErrorCodeName(ErrorCode code);

struct ErrorInfo {
  ErrorCode Code = ErrorCode::Unspecified;
  std::string Message;
};

// What the SDK reports about one ad (a load, an impression, a click).
struct AdInfo {
  std::string AdUnitIdentifier;
  std::string Format;       // AdFormatLabel
  std::string NetworkName;  // the mediated network that filled the request
  std::string NetworkPlacement;
  std::string Placement;    // the placement text passed to Show
  std::string RevenuePrecision;  // "exact", "estimated", "publisher_defined" or "undisclosed"
  double Revenue = 0;       // US dollars for this impression
};

struct Reward {
  std::string Label = "coins";
  int Amount = 1;
};

struct SdkConfiguration {
  std::string CountryCode;  // two-letter code of the viewer's country
};

enum class BannerPosition { BottomCenter, TopCenter };

// A multicast event; handlers run in the order they were added.
template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;
  int Add(Fn fn) {
    handlers_.emplace_back(++next_, std::move(fn));
    return next_;
  }
  void Remove(int id) { std::erase_if(handlers_, [id](const auto& h) { return h.first == id; }); }
  size_t size() const { return handlers_.size(); }
  void Invoke(const Args&... args) const {
    auto copy = handlers_;  // a handler may add or remove handlers
    for (auto& h : copy) h.second(args...);
  }

 private:
  std::vector<std::pair<int, Fn>> handlers_;
  int next_ = 0;
};

// The events of one format (banner and app-open never raise the ones they do not have).
struct AdEvents {
  Event<std::string, AdInfo> OnAdLoadedEvent;
  Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
  Event<std::string, AdInfo> OnAdDisplayedEvent;
  Event<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
  Event<std::string, AdInfo> OnAdClickedEvent;
  Event<std::string, AdInfo> OnAdHiddenEvent;
  Event<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;
  Event<std::string, AdInfo> OnAdRevenuePaidEvent;
};

class MediationSdk {
 public:
  virtual ~MediationSdk() = default;

  Event<SdkConfiguration> OnSdkInitializedEvent;
  AdEvents Banner, Interstitial, Rewarded, AppOpen;
  AdEvents& EventsOf(AdFormat f);

  // ---- initialisation ----
  // Data-processing options of one mediated network (e.g. "Meta Audience Network",
  // {"LDU"}, country 0, state 0).
  virtual void SetDataProcessingOptions(const std::string& network, const std::vector<std::string>& options,
                                        int country, int state) = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  // Raises OnSdkInitializedEvent once, some time later. Without a key it never does.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual SdkConfiguration Configuration() const = 0;

  // ---- banner ----
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, eng::Color color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  // ---- interstitial, rewarded, app-open ----
  // Starts a load; the outcome arrives as a loaded or load-failed event. Loading an ad that
  // is ready or already loading does nothing.
  virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
  virtual bool IsReady(AdFormat format, const std::string& adUnitId) const = 0;
  // Shows a ready ad; when it cannot be shown a display-failed event says why.
  virtual void Show(AdFormat format, const std::string& adUnitId, const std::string& placement = "") = 0;

  // The SDK's own test screen: every format with its ad unit and state.
  virtual void ShowMediationDebugger() = 0;
};

// Ad-unit ids and keys go into logs only as their first few characters.
std::string MaskId(const std::string& id);

}  // namespace sdk::ads
