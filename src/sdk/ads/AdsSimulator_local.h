#pragma once
// Inside the ads stand-in: the simulator and its overlay. Not for the game.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "sdk/ads/AdsSimulator.h"

namespace eng {
class GameObject;
class Image;
class Text;
class World;
}  // namespace eng

namespace sdk::ads {

class AdsSimulatorImpl;

// The test ads on screen: a banner strip, a full-screen card, the test screen. Built on an
// overlay canvas above every game canvas; only when the world has the UI service.
class AdsOverlay {
 public:
  AdsOverlay(eng::World& world, AdsSimulatorImpl& sim);
  void Refresh();  // once per frame: matches the drawing to the simulator's state

 private:
  void Build();
  eng::World& world_;
  AdsSimulatorImpl& sim_;
  eng::Ref<eng::GameObject> root_, banner_, fullscreen_, debugger_, close_;
  eng::Ref<eng::Image> bannerBg_;
  eng::Ref<eng::Text> bannerText_, title_, subtitle_, countdown_, closeLabel_;
  eng::Ref<eng::Text> columns_[4];  // the test screen: format, ad unit, state, counts
  eng::Ref<eng::Image> progress_;
};

class AdsSimulatorImpl final : public AdsSimulator {
 public:
  AdsSimulatorImpl(eng::World& world, const AdsSimulatorConfig& config);
  ~AdsSimulatorImpl() override;

  // MediationSdk
  void SetDataProcessingOptions(const std::string& network, const std::vector<std::string>& options, int country,
                                int state) override;
  void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }
  SdkConfiguration Configuration() const override { return {config_.countryCode}; }
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, eng::Color color) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void Load(AdFormat format, const std::string& adUnitId) override;
  bool IsReady(AdFormat format, const std::string& adUnitId) const override;
  void Show(AdFormat format, const std::string& adUnitId, const std::string& placement) override;
  void ShowMediationDebugger() override { debuggerOpen_ = true; }

  // AdsSimulator
  void SetConfig(const AdsSimulatorConfig& config) override { config_ = config; }
  const AdsSimulatorConfig& config() const override { return config_; }
  bool IsShowing(AdFormat* format) const override;
  bool IsBannerVisible() const override;
  void TapClose() override;
  void TapAd() override;
  std::vector<AdUnitStatus> Status() const override;
  size_t PendingEvents() const override { return queue_.size(); }

  // Runs once per frame: due loads and events, the ad on screen, the banner's refresh.
  void Pump();

  // For the overlay.
  struct Showing {
    AdFormat format;
    std::string adUnitId;
    AdInfo info;
    double start = 0;
    Viewer viewer = Viewer::Person;
    bool earned = false, clicked = false;
  };
  const std::optional<Showing>& showing() const { return showing_; }
  double now() const;
  bool CanCloseFullscreen() const override;
  bool debuggerOpen() const { return debuggerOpen_; }
  void CloseDebugger() { debuggerOpen_ = false; }
  eng::Color bannerColor() const;
  std::string bannerNetwork() const;
  void TapBanner() override;

 private:
  enum class State { NotLoaded, Loading, Ready, Showing };
  struct Unit {
    AdFormat format = AdFormat::Banner;
    std::string id;
    State state = State::NotLoaded;
    std::string lastError;
    AdInfo info;  // the filled creative
    int loads = 0, fills = 0, failures = 0, impressions = 0;
    double revenue = 0;
    bool shownOnce = false;
    // banner only
    bool created = false, visible = false;
    eng::Color background{0, 0, 0, 1};
    double nextRefresh = 0;
  };
  using Key = std::pair<int, std::string>;
  Unit& UnitFor(AdFormat f, const std::string& id);
  const Unit* FindUnit(AdFormat f, const std::string& id) const;
  void StartLoad(Unit& u);
  AdInfo MakeCreative(AdFormat f, const std::string& id);
  // Queues `fn` for delivery `delay` seconds from now (after everything queued before it
  // for the same moment).
  void Post(double delay, std::function<void()> fn);
  void Impression(Unit& u, const std::string& placement);
  void Earn();
  void Close();
  void SetAway(int reason, bool on);
  Viewer ResolvedViewer() const;
  void Log(const std::string& line);

  eng::World& world_;
  AdsSimulatorConfig config_;
  eng::Random random_;
  std::string sdkKey_;
  bool initRequested_ = false, initialized_ = false;
  bool debuggerOpen_ = false;
  std::map<Key, Unit> units_;
  struct Pending {
    double due;
    long long seq;
    std::function<void()> fn;
  };
  std::vector<Pending> queue_;
  long long seq_ = 0;
  std::optional<Showing> showing_;
  int awayReasons_ = 0;
  double clickBackAt_ = -1;
  std::optional<AdsOverlay> overlay_;
  friend class AdsOverlay;
};

}  // namespace sdk::ads
