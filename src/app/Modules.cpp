#include "Modules.h"

#include "engine/core/World.h"

#if HS_HAVE_INPUT
#include "engine/input/Input.h"
#endif
#if HS_HAVE_RENDER
#include "engine/render/DebugLines.h"
#include "engine/render/Graphics.h"
#endif
#if HS_HAVE_PLATFORM_SDL
#include "engine/platform/SdlPlatform.h"
#endif
#if HS_HAVE_PHYSICS
#include "engine/physics/Physics.h"
#endif
#if HS_HAVE_NAV
#include "engine/nav/Navigation.h"
#endif
#if HS_HAVE_TWEEN
#include "engine/tween/TweenModule.h"
#endif
#if HS_HAVE_ANIM
#include "engine/anim/AnimationModule.h"
#endif
#if HS_HAVE_AUDIO
#include "engine/audio/AudioModule.h"
#endif
#if HS_HAVE_UI
#include "engine/ui/UiModule.h"
#endif
#if HS_HAVE_GAME_DATA
#include "game/data/GameDataModule.h"
#endif
#if HS_HAVE_SDK_ADS
#include <filesystem>

#include "sdk/ads/AdsSimulator.h"
#endif
#if HS_HAVE_GAME_API
#include "game/api/AdManager.h"
#include "game/api/LogEventManager.h"
#include "game/api/RemoteConfigManager.h"
#include "game/api/SoundManager.h"
#endif
#if HS_HAVE_SDK_ANALYTICS
#include "sdk/analytics/Analytics.h"
#endif
#if HS_HAVE_SDK_REMOTECONFIG
#include "sdk/remoteconfig/RemoteConfig.h"
#endif
#if HS_HAVE_GAME_UI_FRAMEWORK
#include "game/ui/framework/UiFrameworkModule.h"
#endif
#if HS_HAVE_GAME_CHARACTERS
#include "game/characters/GameCharactersModule.h"
#endif
#if HS_HAVE_GAME_MATCH
#include "game/match/GameMatchControllerModule.h"
#include "game/match/GameMatchModule.h"
#endif
#if HS_HAVE_SDK_NOTIFICATIONS
#include "sdk/notifications/LocalNotifications.h"
#endif
#if HS_HAVE_GAME_REMINDERS
#include "game/reminders/AlarmManager.h"
#endif
#if HS_HAVE_GAME_INPUT
#include "game/input/GameInputModule.h"
#endif

namespace app {

std::unique_ptr<eng::Platform> CreateWindowedPlatform(const eng::PlatformOptions& options, std::string* error) {
#if HS_HAVE_PLATFORM_SDL
  return eng::CreateSdlPlatform(options, error);
#else
  (void)options;
  *error = "this build has no window backend";
  return nullptr;
#endif
}

#if HS_HAVE_SDK_ADS
namespace {
// The ad stand-in's settings: the file (--ads-config, or ads.json in the data folder when
// present), then the --ads overrides in order.
bool ReadAdsSettings(const AppOptions& options, const std::string& dataDir, sdk::ads::AdsSimulatorConfig* cfg,
                     std::string* error) {
  std::string file = options.adsConfig;
  if (file.empty()) {
    std::filesystem::path inData = std::filesystem::path(dataDir) / "ads.json";
    std::error_code ec;
    if (std::filesystem::exists(inData, ec)) file = inData.string();
  }
  if (!file.empty() && !sdk::ads::LoadAdsSimulatorConfig(file, cfg, error)) return false;
  for (const std::string& kv : options.adsSettings)
    if (!sdk::ads::ApplyAdsSimulatorSetting(kv, cfg, error)) return false;
  return true;
}
}  // namespace
#endif

bool CheckSdkSettings(const AppOptions& options, const std::string& dataDir, std::string* error) {
#if HS_HAVE_SDK_ADS
  sdk::ads::AdsSimulatorConfig cfg;
  return ReadAdsSettings(options, dataDir, &cfg, error);
#else
  (void)options;
  (void)dataDir;
  (void)error;
  return true;
#endif
}

void RegisterModules(eng::World& world, const AppOptions& options) {
  (void)options;
  // Engine modules first: game components use their services when they wake. Audio comes
  // after the renderer so its listener update runs after the camera rig.
#if HS_HAVE_INPUT
  eng::RegisterInputModule(world);
#endif
#if HS_HAVE_PHYSICS
  eng::RegisterPhysicsModule(world);
#endif
#if HS_HAVE_NAV
  eng::RegisterNavigationModule(world);
#endif
#if HS_HAVE_RENDER
  eng::RegisterRenderModule(world);
#endif
#if HS_HAVE_RENDER && HS_HAVE_PHYSICS && HS_HAVE_NAV
  // The debug overlay (F3) also shows colliders, triggers, the navmesh and agent paths.
  if (auto* dl = world.GetService<eng::DebugLines>()) {
    dl->SetSource("physics", [&world](eng::DebugLines& d) {
      auto* p = world.GetService<eng::Physics>();
      auto* g = world.GetService<eng::Graphics>();
      if (!p || !(p->debugView || (g && g->overlayVisible()))) return;
      std::vector<eng::PhysicsDebugLine> lines;
      p->CollectDebugLines(lines);
      for (auto& l : lines) d.AddLine(l.a, l.b, l.color);
    });
    dl->SetSource("navigation", [&world](eng::DebugLines& d) {
      auto* n = world.GetService<eng::Navigation>();
      auto* g = world.GetService<eng::Graphics>();
      if (!n || !(n->debugView || (g && g->overlayVisible()))) return;
      std::vector<eng::NavDebugLine> lines;
      n->CollectDebugLines(lines);
      for (auto& l : lines) d.AddLine(l.a, l.b, l.color);
    });
  }
#endif
#if HS_HAVE_TWEEN
  eng::RegisterTweenModule(world);
#endif
#if HS_HAVE_ANIM
  eng::RegisterAnimationModule(world);
#endif
#if HS_HAVE_AUDIO
  eng::AudioOptions audio;
  audio.mute = options.mute;
  eng::RegisterAudioModule(world, audio);
#endif
#if HS_HAVE_UI
  eng::RegisterUiModule(world);
#endif
#if HS_HAVE_SDK_NOTIFICATIONS
  sdk::notifications::RegisterNotificationsModule(world);
#endif
#if HS_HAVE_GAME_REMINDERS
  RegisterGameRemindersModule(world);
#endif
  // SDK stand-ins: settings files in <data-dir>/sdk/, then the command line on top.
#if HS_HAVE_SDK_ANALYTICS
  {
    const auto& data = world.config().dataDir;
    sdk::analytics::Settings s = sdk::analytics::LoadSettings(data / "sdk" / "analytics.json", data, world.log());
    if (options.noAnalytics) s.enabled = false;
    sdk::analytics::RegisterAnalyticsModule(world, s);
  }
#endif
#if HS_HAVE_SDK_REMOTECONFIG
  {
    const auto& data = world.config().dataDir;
    sdk::remoteconfig::Settings s = sdk::remoteconfig::LoadSettings(data / "sdk" / "remoteconfig.json", data, world.log());
    if (!options.remoteConfigFile.empty()) s.valuesFile = options.remoteConfigFile;
    s.unavailable = s.unavailable || options.remoteUnavailable;
    s.fetchFails = s.fetchFails || options.remoteFetchFails;
    sdk::remoteconfig::RegisterRemoteConfigModule(world, s);
  }
#endif
#if HS_HAVE_SDK_ADS
  {
    sdk::ads::AdsSimulatorConfig ads;
    std::string error;
    if (ReadAdsSettings(options, world.config().dataDir.string(), &ads, &error)) sdk::ads::RegisterAdsSdkModule(world, ads);
    else world.log().Error("ad settings: " + error);  // main checked them before the world was made
  }
#endif
#if HS_HAVE_GAME_API
  API::LogEvent::RegisterLogEventManager(world);
  API::RemoteConfig::RegisterRemoteConfigManager(world);
  API::Ads::RegisterAdsModule(world);
  RegisterGameSoundModule(world);
#endif
#if HS_HAVE_GAME_DATA
  RegisterGameDataModule(world);
#endif
#if HS_HAVE_GAME_UI_FRAMEWORK
  RegisterGameUiFrameworkModule(world);
#endif
#if HS_HAVE_GAME_CHARACTERS
  RegisterGameCharactersModule(world);
#endif
#if HS_HAVE_GAME_MATCH
  RegisterGameMatchModule(world);
  RegisterGameMatchControllerModule(world);
#endif
#if HS_HAVE_GAME_INPUT
  RegisterGameInputModule(world);
#endif
}

}  // namespace app
