#pragma once
// The local stand-in for the ad-mediation SDK: loads take time and can fail, full-screen
// ads play for a while and report displayed / clicked / reward / hidden, every impression
// pays a plausible revenue. Used by the app and by tests; the game only sees
// MediationSdk.h.
//
// Who watches the ads (`viewer`):
//   person      the ad is on screen and waits for taps (close button, the ad itself)
//   watch       a simulated viewer watches to the end (rewarded: earns the reward) and closes
//   close_early a simulated viewer closes after `closeEarlyAfter` seconds (no reward)
//   click       a simulated viewer taps the ad, then watches to the end
//   auto        person in a window, watch when headless (the default)
// In every mode the ad is drawn on an overlay canvas when the UI module is present, so a
// test can look at it or tap it.
//
// Settings come from a JSON file (see docs/ADS.md) and `key=value` overrides
// (`--ads rewarded.fillRate=0`); all times are seconds of real time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ads/MediationSdk.h"

namespace eng {
struct ModuleOptions;
class World;
}

namespace sdk::ads {

struct FormatSettings {
  double fillRate = 0.9;         // share of loads that fill, 0..1
  double minLatency = 0.4;       // a load answers after a time drawn in [min, max]
  double maxLatency = 1.5;
  double displayFailRate = 0;    // share of shows that fail to display, 0..1
  double duration = 5;           // how long the ad plays (rewarded: the video, to the reward)
  double closeButtonDelay = 0;   // the close button appears after this long
  double minEcpm = 1, maxEcpm = 5;  // US dollars per thousand impressions
};

enum class Viewer { Auto, Person, Watch, CloseEarly, Click };

struct AdsSimulatorConfig {
  double initLatency = 0.3;      // InitializeSdk answers after this long
  std::string countryCode = "US";
  Viewer viewer = Viewer::Auto;
  double closeEarlyAfter = 2;    // close_early: when the viewer closes
  double endCardSeconds = 0.5;   // simulated viewers close this long after the end
  bool rewardBeforeHidden = true;   // false: hidden is delivered before reward received
  bool fullscreenPausesApp = true;  // a full-screen ad pauses the app, as on a phone
  double clickAwaySeconds = 3;   // a click leaves the app this long (0: does not leave)
  double bannerRefreshSeconds = 30;
  uint64_t seed = 0;             // 0: derived from the world's seed
  FormatSettings banner, interstitial, rewarded, appOpen;

  AdsSimulatorConfig();
  FormatSettings& Of(AdFormat f);
  const FormatSettings& Of(AdFormat f) const;
};

// Reads a settings file over `config` (members it lacks keep their values). False with
// *error naming the file, the member and what was expected.
bool LoadAdsSimulatorConfig(const std::string& path, AdsSimulatorConfig* config, std::string* error);
// Applies JSON text (the file's form) over `config`; `source` names it in errors.
bool ApplyAdsSimulatorJson(const std::string& text, const std::string& source, AdsSimulatorConfig* config,
                           std::string* error);
// Applies one "key=value" override: "viewer=close_early", "rewarded.fillRate=0",
// "fillRate=0.5" (a format setting without a format sets it for all four).
bool ApplyAdsSimulatorSetting(const std::string& keyValue, AdsSimulatorConfig* config, std::string* error);

// The state of one format as the test screen shows it.
struct AdUnitStatus {
  AdFormat format;
  std::string adUnitId;
  std::string state;  // "not loaded", "loading", "ready", "showing", "failed: NoFill", "shown"
  int loads = 0, fills = 0, failures = 0, impressions = 0;
  double revenue = 0;
};

class AdsSimulator : public MediationSdk {
 public:
  virtual void SetConfig(const AdsSimulatorConfig& config) = 0;
  virtual const AdsSimulatorConfig& config() const = 0;
  // The full-screen ad on screen (its format), if any.
  virtual bool IsShowing(AdFormat* format = nullptr) const = 0;
  virtual bool IsBannerVisible() const = 0;
  // Whether the close button of the full-screen ad on screen is up.
  virtual bool CanCloseFullscreen() const = 0;
  // What a tap on the overlay does; the person viewer's buttons call these.
  virtual void TapClose() = 0;
  virtual void TapAd() = 0;
  virtual void TapBanner() = 0;
  virtual std::vector<AdUnitStatus> Status() const = 0;
  // Events waiting for delivery.
  virtual size_t PendingEvents() const = 0;
};

// Creates the simulator, publishes it as the world's MediationSdk (and AdsSimulator)
// service and pumps its events once per frame.
AdsSimulator* RegisterAdsSdkModule(eng::World& world, const AdsSimulatorConfig& config = {});

// The stand-in's settings as a run gives them: the file `configFile` (or, when empty,
// "ads.json" in `dataDir` when it exists), then the "key=value" overrides in order. False
// with *error naming the file or override at fault.
bool ReadAdsSettings(const std::string& configFile, const std::string& dataDir, const std::vector<std::string>& overrides,
                     AdsSimulatorConfig* config, std::string* error);
// The module the build adds: ReadAdsSettings with the options "ads.config" and "ads.set"
// (every value, in order). Settings that cannot be read are logged and the defaults used;
// the game checks them before it makes its world.
void AddAdsSdkModule(eng::World& world, const eng::ModuleOptions& options);

}  // namespace sdk::ads
