/*
 * Plays an ad mediation SDK from configured chances and delays. Calls change a unit's state at
 * once but queue their events with Post; Pump, run as a world system, moves the timers, plays the
 * simulated viewer, delivers what is due and refreshes the overlay. There is one Unit per format
 * and ad unit id: a full-screen one goes from not loaded through loading and ready to showing and
 * back, while `showing_` holds the single ad on screen. A load can succeed only after
 * InitializeSdk was called with a key and its delay has passed.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Modules.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "sdk/ads/AdsSimulator_local.h"

namespace sdk::ads {

namespace {

// Pause reasons of the app while an ad has the screen or the viewer followed a click.
constexpr int kAwayFullscreen = 1;
// Each reason is a bit of its own, so SetAway can hold both together: 1 | 2 = 3.
constexpr int kAwayClick = 2;

// `weight` is a share of one draw between 0 and 1 in MakeCreative, so the table has to add up to
// 1: 0.4 + 0.25 + 0.15 + 0.12 + 0.08. Were the sum smaller, the remainder would go to the first
// entry.
struct Network {
  const char* name;
  const char* precision;
  float weight;
};
// The mediated networks that fill requests, with how often they win the auction.
constexpr Network kNetworks[] = {
    {"AppLovin", "exact", 0.4f},
    {"Google AdMob", "estimated", 0.25f},
    {"Meta Audience Network", "exact", 0.15f},
    {"Unity Ads", "publisher_defined", 0.12f},
    {"Mintegral", "estimated", 0.08f},
};

}  // namespace

// These labels also go into AdInfo::Format and the network placement, so changing one changes what
// event handlers receive, not just the log and the test screen.
const char* AdFormatLabel(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "BANNER";
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::AppOpen: return "APPOPEN";
  }
  return "?";
}

// A code that is not listed reads as "Unspecified".
const char* ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::Unspecified: return "Unspecified";
    case ErrorCode::NoFill: return "NoFill";
    case ErrorCode::AdLoadFailed: return "AdLoadFailed";
    case ErrorCode::NetworkError: return "NetworkError";
    case ErrorCode::NetworkTimeout: return "NetworkTimeout";
    case ErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case ErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
    case ErrorCode::FullscreenAdDisplayFailed: return "FullscreenAdDisplayFailed";
    case ErrorCode::SdkNotInitialized: return "SdkNotInitialized";
    case ErrorCode::InvalidAdUnitId: return "InvalidAdUnitId";
  }
  return "Unspecified";
}

// Keeps the first four characters, so "abcdefgh" gives "abcd****"; the four stars are fixed and do
// not tell the length. An id of four characters or fewer is starred completely, since its start
// would be the whole id.
std::string MaskId(const std::string& id) {
  if (id.size() <= 4) return std::string(id.size(), '*');
  return id.substr(0, 4) + "****";
}

// Returns the event set itself and not a copy, so handlers added through the public members are
// the ones invoked.
AdEvents& MediationSdk::EventsOf(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return Banner;
    case AdFormat::Interstitial: return Interstitial;
    case AdFormat::Rewarded: return Rewarded;
    case AdFormat::AppOpen: return AppOpen;
  }
  return Banner;
}

// The numbers are positional, in the declared order of FormatSettings, so a field added or moved
// there shifts their meaning here. A settings file or single settings can replace them later.
AdsSimulatorConfig::AdsSimulatorConfig() {
  banner = {0.95, 0.3, 1.0, 0, 0, 0, 0.2, 1.2};
  interstitial = {0.9, 0.5, 2.0, 0, 5, 3, 4, 14};
  rewarded = {0.85, 0.8, 2.5, 0, 15, 0, 8, 25};
  appOpen = {0.8, 0.5, 2.0, 0, 4, 0, 3, 10};
}

FormatSettings& AdsSimulatorConfig::Of(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return banner;
    case AdFormat::Interstitial: return interstitial;
    case AdFormat::Rewarded: return rewarded;
    case AdFormat::AppOpen: return appOpen;
  }
  return banner;
}
// Shares the switch above; the cast does no harm because that overload only selects a member and
// writes nothing.
const FormatSettings& AdsSimulatorConfig::Of(AdFormat f) const { return const_cast<AdsSimulatorConfig*>(this)->Of(f); }

// ---- the simulator --------------------------------------------------------------------

AdsSimulatorImpl::AdsSimulatorImpl(eng::World& world, const AdsSimulatorConfig& config)
    : world_(world), config_(config), random_(config.seed ? config.seed : world.config().seed * 0x9E3779B97F4A7C15ull + 17) {}

AdsSimulatorImpl::~AdsSimulatorImpl() = default;

// Due times, ad ages, refresh times and the return from a click are all measured on this one
// clock, so they can be compared with each other.
double AdsSimulatorImpl::now() const { return world_.time().realtimeSinceStartup; }

void AdsSimulatorImpl::Log(const std::string& line) { world_.log().Info("[ads sdk] " + line); }

// Queues `fn` for Pump and does not run it here, even with a delay of 0, so callers do not get an
// event from inside their own call. A negative delay counts as 0. The growing `seq_` keeps entries
// with the same due time in the order they were posted.
void AdsSimulatorImpl::Post(double delay, std::function<void()> fn) {
  queue_.push_back({now() + std::max(0.0, delay), ++seq_, std::move(fn)});
}

void AdsSimulatorImpl::SetDataProcessingOptions(const std::string& network, const std::vector<std::string>& options,
                                                int country, int state) {
  // The options are joined with commas for the log line alone; nothing is stored and loading is
  // not affected.
  std::string list;
  for (auto& o : options) list += (list.empty() ? "" : ",") + o;
  Log("data processing options for " + network + ": [" + list + "] " + std::to_string(country) + " " +
      std::to_string(state));
}

// Later calls are ignored once one has been accepted. The flag is set only after the key check, so
// a call made without a key can be repeated when the key is there.
void AdsSimulatorImpl::InitializeSdk() {
  if (initRequested_) return;
  if (sdkKey_.empty()) {
    world_.log().Warning("[ads sdk] InitializeSdk without an SDK key: the SDK stays uninitialised");
    return;
  }
  initRequested_ = true;
  Log("initialising with key " + MaskId(sdkKey_));
  Post(config_.initLatency, [this] {
    // Set before the event goes out, so a handler can load its first ads straight away.
    initialized_ = true;
    OnSdkInitializedEvent.Invoke(Configuration());
  });
}

// Creates the unit on first use. The format is part of the key, so one id used for two formats
// gives two independent units.
AdsSimulatorImpl::Unit& AdsSimulatorImpl::UnitFor(AdFormat f, const std::string& id) {
  Unit& u = units_[{static_cast<int>(f), id}];
  u.format = f;
  u.id = id;
  return u;
}

// Looks up without creating, so a mere question does not add a row to Status.
const AdsSimulatorImpl::Unit* AdsSimulatorImpl::FindUnit(AdFormat f, const std::string& id) const {
  auto it = units_.find({static_cast<int>(f), id});
  return it == units_.end() ? nullptr : &it->second;
}

AdInfo AdsSimulatorImpl::MakeCreative(AdFormat f, const std::string& id) {
  float pick = random_.Range(0.0f, 1.0f), acc = 0;
  // The first entry also catches a draw that rounding leaves above the final sum.
  const Network* n = &kNetworks[0];
  for (const Network& k : kNetworks) {
    acc += k.weight;
    if (pick <= acc) {
      n = &k;
      break;
    }
  }
  const FormatSettings& s = config_.Of(f);
  AdInfo info;
  info.AdUnitIdentifier = id;
  info.Format = AdFormatLabel(f);
  info.NetworkName = n->name;
  info.NetworkPlacement = std::string(AdFormatLabel(f)) + "_" + std::to_string(random_.Range(1000, 10000));
  info.RevenuePrecision = n->precision;
  // An eCPM is the price of a thousand impressions, so 12 gives 0.012 for this one.
  info.Revenue = double(random_.Range(float(s.minEcpm), float(s.maxEcpm))) / 1000.0;
  return info;
}

// Draws the whole outcome now and delivers it after the drawn latency. A request that cannot
// succeed counts as a load and a failure, leaves the state as it was and reports through the queue
// like the others.
void AdsSimulatorImpl::StartLoad(Unit& u) {
  AdFormat f = u.format;
  std::string id = u.id;
  ++u.loads;
  if (!initialized_) {
    ++u.failures;
    u.lastError = "SdkNotInitialized";
    Post(0, [this, f, id] {
      EventsOf(f).OnAdLoadFailedEvent.Invoke(id, {ErrorCode::SdkNotInitialized, "the SDK is not initialised"});
    });
    return;
  }
  if (id.empty()) {
    ++u.failures;
    u.lastError = "InvalidAdUnitId";
    Post(0, [this, f, id] { EventsOf(f).OnAdLoadFailedEvent.Invoke(id, {ErrorCode::InvalidAdUnitId, "empty ad unit id"}); });
    return;
  }
  const FormatSettings& s = config_.Of(f);
  double latency = random_.Range(float(s.minLatency), float(s.maxLatency));
  // The second test makes a rate of 1 fill whatever was drawn, and the next line does the opposite
  // for 0.
  bool fill = random_.Range(0.0f, 1.0f) < s.fillRate || s.fillRate >= 1.0;
  if (s.fillRate <= 0) fill = false;
  // A banner on screen keeps its creative while the next one loads.
  bool refresh = f == AdFormat::Banner && u.state == State::Ready;
  if (!refresh) u.state = State::Loading;
  // Drawn even when there will be no fill, so each request that gets this far uses the same number
  // of random draws.
  AdInfo creative = MakeCreative(f, id);
  Post(latency, [this, f, id, fill, creative, refresh] {
    // The unit is looked up again by key, since this runs later, and an answer is dropped if the
    // unit has left the state the request was made in.
    Unit& unit = UnitFor(f, id);
    if (unit.state != (refresh ? State::Ready : State::Loading)) return;
    if (fill) {
      unit.state = State::Ready;
      unit.info = creative;
      unit.lastError.clear();
      ++unit.fills;
      EventsOf(f).OnAdLoadedEvent.Invoke(id, creative);
      // A banner shown before its ad arrived, or refreshed while visible, is counted here; one
      // that was ready beforehand is counted in ShowBanner.
      if (f == AdFormat::Banner && unit.visible) Impression(unit, "");
    } else {
      // A refresh that finds no ad leaves the old creative on screen.
      if (!refresh) unit.state = State::NotLoaded;
      unit.lastError = "NoFill";
      ++unit.failures;
      EventsOf(f).OnAdLoadFailedEvent.Invoke(id, {ErrorCode::NoFill, "no ad to show for this request"});
    }
  });
}

void AdsSimulatorImpl::Load(AdFormat format, const std::string& adUnitId) {
  if (format == AdFormat::Banner) return;  // banners load themselves once created
  Unit& u = UnitFor(format, adUnitId);
  // A unit that is loading, ready or showing ignores the call without an event, so the next
  // full-screen ad can be requested only once the current one is closed.
  if (u.state != State::NotLoaded) return;
  StartLoad(u);
}

bool AdsSimulatorImpl::IsReady(AdFormat format, const std::string& adUnitId) const {
  const Unit* u = FindUnit(format, adUnitId);
  return initialized_ && u && u->state == State::Ready;
}

// Counts the impression and its revenue at once and queues the paid event with a copy of the info,
// so a later load cannot change what is reported.
void AdsSimulatorImpl::Impression(Unit& u, const std::string& placement) {
  AdInfo info = u.info;
  info.Placement = placement;
  ++u.impressions;
  u.revenue += info.Revenue;
  AdFormat f = u.format;
  std::string id = u.id;
  Post(0, [this, f, id, info] { EventsOf(f).OnAdRevenuePaidEvent.Invoke(id, info); });
}

// Auto means that a headless run watches ads to the end by itself, while a run with a display
// waits for taps.
Viewer AdsSimulatorImpl::ResolvedViewer() const {
  if (config_.viewer != Viewer::Auto) return config_.viewer;
  return world_.platform().headless() ? Viewer::Watch : Viewer::Person;
}

void AdsSimulatorImpl::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
  // Reports a refused show through the queue. The inner lambda copies all it needs, because the
  // arguments caught by reference are gone when it runs.
  auto fail = [&](ErrorCode code, const std::string& msg) {
    AdInfo info;
    info.AdUnitIdentifier = adUnitId;
    info.Format = AdFormatLabel(format);
    info.Placement = placement;
    Post(0, [this, format, adUnitId, code, msg, info] {
      EventsOf(format).OnAdDisplayFailedEvent.Invoke(adUnitId, {code, msg}, info);
    });
  };
  if (format == AdFormat::Banner) return;
  if (!initialized_) return fail(ErrorCode::SdkNotInitialized, "the SDK is not initialised");
  Unit& u = UnitFor(format, adUnitId);
  // Readiness is tested before the screen is, so a unit that is itself showing fails as not ready.
  // When another ad is in the way, this one stays loaded.
  if (u.state != State::Ready) return fail(ErrorCode::FullscreenAdNotReady, "no ad is loaded for this ad unit");
  if (showing_) return fail(ErrorCode::FullscreenAdAlreadyShowing, "another full-screen ad is on screen");
  if (random_.Range(0.0f, 1.0f) < config_.Of(format).displayFailRate) {
    // A failed display uses up the loaded ad, so a new Load is needed before the next attempt.
    u.state = State::NotLoaded;
    u.lastError = "FullscreenAdDisplayFailed";
    return fail(ErrorCode::FullscreenAdDisplayFailed, "the ad could not be displayed");
  }
  u.state = State::Showing;
  u.shownOnce = true;
  Showing s;
  s.format = format;
  s.adUnitId = adUnitId;
  s.info = u.info;
  s.info.Placement = placement;
  s.start = now();
  s.viewer = ResolvedViewer();
  // Set at once, so IsShowing is true right after the call, though the displayed event is still
  // queued.
  showing_ = s;
  Log(std::string("showing ") + AdFormatLabel(format) + " from " + s.info.NetworkName +
      (placement.empty() ? "" : " at " + placement));
  AdInfo info = s.info;
  // Posted before Impression below, so the displayed event comes ahead of the paid one.
  Post(0, [this, format, adUnitId, info] {
    if (config_.fullscreenPausesApp) SetAway(kAwayFullscreen, true);
    EventsOf(format).OnAdDisplayedEvent.Invoke(adUnitId, info);
  });
  Impression(u, placement);
}

bool AdsSimulatorImpl::IsShowing(AdFormat* format) const {
  if (showing_ && format) *format = showing_->format;
  return showing_.has_value();
}

bool AdsSimulatorImpl::CanCloseFullscreen() const {
  return showing_ && now() - showing_->start >= config_.Of(showing_->format).closeButtonDelay;
}

// Adds or removes one reason and tells the world only when the first comes or the last goes. An ad
// opens (1, paused), is clicked (3), is closed (2) and the viewer returns (0, resumed): four
// changes, two notices.
void AdsSimulatorImpl::SetAway(int reason, bool on) {
  int before = awayReasons_;
  awayReasons_ = on ? (awayReasons_ | reason) : (awayReasons_ & ~reason);
  if ((before == 0) != (awayReasons_ == 0)) world_.SetApplicationPaused(awayReasons_ != 0);
}

// Pump calls this every frame once a rewarded ad has run out; `earned` lets the reward through a
// single time.
void AdsSimulatorImpl::Earn() {
  if (!showing_ || showing_->earned) return;
  showing_->earned = true;
  std::string id = showing_->adUnitId;
  AdInfo info = showing_->info;
  Post(0, [this, id, info] { Rewarded.OnAdReceivedRewardEvent.Invoke(id, Reward{}, info); });
}

// Frees the screen and the unit before the hidden event is delivered, so its handler can load or
// show again. The close-button delay is not checked here: TapClose does that for a person, while
// Pump's simulated viewers close directly.
void AdsSimulatorImpl::Close() {
  if (!showing_) return;
  Showing s = *showing_;
  showing_.reset();
  Unit& u = UnitFor(s.format, s.adUnitId);
  u.state = State::NotLoaded;
  bool finished = now() - s.start >= config_.Of(s.format).duration;
  // The pause is lifted through the queue, as it was set, so the two keep their order even when an
  // ad is closed right after it was shown.
  Post(0, [this, s] {
    SetAway(kAwayFullscreen, false);
    EventsOf(s.format).OnAdHiddenEvent.Invoke(s.adUnitId, s.info);
  });
  // A network that reports the reward only after the ad is closed.
  if (s.format == AdFormat::Rewarded && finished && !s.earned)
    Post(0, [this, s] { Rewarded.OnAdReceivedRewardEvent.Invoke(s.adUnitId, Reward{}, s.info); });
}

void AdsSimulatorImpl::TapClose() {
  if (CanCloseFullscreen()) Close();
}

// One showing reports one click, however often the card is tapped.
void AdsSimulatorImpl::TapAd() {
  if (!showing_ || showing_->clicked) return;
  showing_->clicked = true;
  AdFormat f = showing_->format;
  std::string id = showing_->adUnitId;
  AdInfo info = showing_->info;
  Post(0, [this, f, id, info] { EventsOf(f).OnAdClickedEvent.Invoke(id, info); });
  if (config_.clickAwaySeconds > 0) {
    SetAway(kAwayClick, true);
    // Pump clears the click reason at this time; a negative value means nobody is away.
    clickBackAt_ = now() + config_.clickAwaySeconds;
  }
}

// Only the first visible banner that has an ad takes the tap. Unlike the full-screen card, each
// tap is reported.
void AdsSimulatorImpl::TapBanner() {
  for (auto& [key, u] : units_) {
    if (u.format != AdFormat::Banner || !u.visible || u.state != State::Ready) continue;
    AdInfo info = u.info;
    std::string id = u.id;
    Post(0, [this, id, info] { Banner.OnAdClickedEvent.Invoke(id, info); });
    if (config_.clickAwaySeconds > 0) {
      SetAway(kAwayClick, true);
      clickBackAt_ = now() + config_.clickAwaySeconds;
    }
    return;
  }
}

// ---- banner ---------------------------------------------------------------------------

void AdsSimulatorImpl::CreateBanner(const std::string& adUnitId, BannerPosition) {
  Unit& u = UnitFor(AdFormat::Banner, adUnitId);
  if (u.created) return;
  u.created = true;
  // The first load starts while the banner is still hidden, so it can be ready by the time
  // ShowBanner is called.
  u.nextRefresh = now() + config_.bannerRefreshSeconds;
  StartLoad(u);
}

void AdsSimulatorImpl::SetBannerBackgroundColor(const std::string& adUnitId, eng::Color color) {
  // May come before CreateBanner, which then finds this same unit with its colour already set.
  UnitFor(AdFormat::Banner, adUnitId).background = color;
}

void AdsSimulatorImpl::ShowBanner(const std::string& adUnitId) {
  Unit& u = UnitFor(AdFormat::Banner, adUnitId);
  // Ignored before CreateBanner and while already visible, so a repeated call does not count a
  // second impression.
  if (!u.created || u.visible) return;
  u.visible = true;
  // The refresh period starts anew, so a banner hidden for a long time does not reload the moment
  // it returns.
  u.nextRefresh = now() + config_.bannerRefreshSeconds;
  if (u.state == State::Ready) Impression(u, "");
}

void AdsSimulatorImpl::HideBanner(const std::string& adUnitId) {
  // The loaded creative is kept, so showing the banner again needs no load but does count another
  // impression.
  if (auto it = units_.find({static_cast<int>(AdFormat::Banner), adUnitId}); it != units_.end()) it->second.visible = false;
}

bool AdsSimulatorImpl::IsBannerVisible() const {
  for (auto& [key, u] : units_)
    if (u.format == AdFormat::Banner && u.visible && u.state == State::Ready) return true;
  return false;
}

eng::Color AdsSimulatorImpl::bannerColor() const {
  for (auto& [key, u] : units_)
    if (u.format == AdFormat::Banner && u.visible) return u.background;
  return {0, 0, 0, 1};
}

std::string AdsSimulatorImpl::bannerNetwork() const {
  for (auto& [key, u] : units_)
    if (u.format == AdFormat::Banner && u.visible) return u.info.NetworkName;
  return {};
}

// ---- the frame --------------------------------------------------------------------------

void AdsSimulatorImpl::Pump() {
  double t = now();
  // Handled first, so a simulated viewer who is back from the click can close the ad in this same
  // call.
  if (clickBackAt_ >= 0 && t >= clickBackAt_) {
    clickBackAt_ = -1;
    SetAway(kAwayClick, false);
  }
  if (showing_) {
    const FormatSettings& s = config_.Of(showing_->format);
    double age = t - showing_->start;
    Viewer v = showing_->viewer;
    // Taps after 1 s, or halfway through an ad shorter than 2 s: 1.5 s gives 0.75 s.
    if (v == Viewer::Click && !showing_->clicked && age >= std::min(1.0, s.duration / 2)) TapAd();
    bool ended = age >= s.duration;
    // Comes before the closing below, so the reward is queued ahead of the hidden event and Close
    // finds it already earned.
    if (showing_->format == AdFormat::Rewarded && ended && config_.rewardBeforeHidden) Earn();
    if (v != Viewer::Person) {
      // Leaving early earns no reward, since the ad has not run out. If closeEarlyAfter is not
      // below the duration, this viewer stays to the end like the others.
      if (v == Viewer::CloseEarly && age >= config_.closeEarlyAfter && !ended) Close();
      else if (ended && age >= s.duration + config_.endCardSeconds && clickBackAt_ < 0) Close();
    }
  }
  for (auto& [key, u] : units_) {
    // Hidden banners do not refresh. A visible one whose load failed is tried again here, as Load
    // does nothing for banners.
    if (u.format != AdFormat::Banner || !u.visible || t < u.nextRefresh) continue;
    u.nextRefresh = t + config_.bannerRefreshSeconds;
    if (u.state != State::Loading) StartLoad(u);
  }
  // Deliver what is due, oldest first; events posted by the handlers wait for the next
  // frame, so a handler that reloads at once cannot spin inside one frame.
  std::stable_sort(queue_.begin(), queue_.end(),
                   [](const Pending& a, const Pending& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
  long long last = seq_;
  // The due entries are moved out before any of them runs, because handlers call Post and so add
  // to queue_ meanwhile.
  std::vector<Pending> due;
  std::erase_if(queue_, [&](Pending& p) {
    if (p.due > t || p.seq > last) return false;
    due.push_back(std::move(p));
    return true;
  });
  for (auto& p : due) p.fn();
  // The overlay is made the first time there is something to draw, so a world that never
  // shows an ad holds none of its objects.
  bool needed = IsBannerVisible() || showing().has_value() || debuggerOpen_;
  // Without a UI system the ads still run and send their events; there is just nothing to see.
  if (!overlay_ && needed && world_.GetService<eng::UiSystem>()) overlay_.emplace(world_, *this);
  if (overlay_) overlay_->Refresh();
}

// One row per known unit, with the id masked because the rows are drawn on the test screen.
std::vector<AdUnitStatus> AdsSimulatorImpl::Status() const {
  std::vector<AdUnitStatus> out;
  for (auto& [key, u] : units_) {
    AdUnitStatus s;
    s.format = u.format;
    s.adUnitId = MaskId(u.id);
    switch (u.state) {
      // An error wins over "shown". It lasts until the next fill clears it, so "shown" means the
      // latest ad went through.
      case State::NotLoaded: s.state = !u.lastError.empty() ? "failed: " + u.lastError : u.shownOnce ? "shown" : "not loaded"; break;
      case State::Loading: s.state = "loading"; break;
      case State::Ready: s.state = u.format == AdFormat::Banner ? (u.visible ? "showing" : "ready (hidden)") : "ready"; break;
      case State::Showing: s.state = "showing"; break;
    }
    s.loads = u.loads;
    s.fills = u.fills;
    s.failures = u.failures;
    s.impressions = u.impressions;
    s.revenue = u.revenue;
    out.push_back(s);
  }
  return out;
}

AdsSimulator* RegisterAdsSdkModule(eng::World& world, const AdsSimulatorConfig& config) {
  // The world owns the simulator; the returned pointer and the two services below all refer to
  // that one object.
  auto* sim = world.Own(std::make_unique<AdsSimulatorImpl>(world, config));
  world.SetService<MediationSdk>(sim);
  world.SetService<AdsSimulator>(sim);
  // Pump must run every frame, as it is the only place where queued events are delivered.
  world.AddSystem(eng::Phase::Tween, "ads-sdk", [sim](eng::World&) { sim->Pump(); });
  return sim;
}

bool ReadAdsSettings(const std::string& configFile, const std::string& dataDir, const std::vector<std::string>& overrides,
                     AdsSimulatorConfig* config, std::string* error) {
  // A file that was asked for comes first, then ads.json in the data folder if there is one.
  // Overrides are applied after the file, so they win over its values.
  std::string file = configFile;
  if (file.empty()) {
    std::filesystem::path inData = std::filesystem::path(dataDir) / "ads.json";
    // With the error code a path that cannot be checked counts as absent and does not throw.
    std::error_code ec;
    if (std::filesystem::exists(inData, ec)) file = inData.string();
  }
  if (!file.empty() && !LoadAdsSimulatorConfig(file, config, error)) return false;
  for (const std::string& kv : overrides)
    if (!ApplyAdsSimulatorSetting(kv, config, error)) return false;
  return true;
}

void AddAdsSdkModule(eng::World& world, const eng::ModuleOptions& options) {
  AdsSimulatorConfig config;
  std::string error;
  if (!ReadAdsSettings(options.Get("ads.config"), world.config().dataDir.string(), options.All("ads.set"), &config,
                       &error)) {
    world.log().Error("ad settings: " + error + " (the stand-in's defaults apply)");
    // The failure may come after some settings were already taken over, so the defaults are
    // restored as a whole and start-up goes on with them.
    config = AdsSimulatorConfig();
  }
  RegisterAdsSdkModule(world, config);
}

}  // namespace sdk::ads
