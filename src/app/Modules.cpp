#include "Modules.h"

#include "engine/core/Modules.h"
#include "engine/core/World.h"

#if HS_HAVE_PLATFORM_SDL
#include "engine/platform/SdlPlatform.h"
#endif
#if HS_HAVE_SDK_ADS
#include "sdk/ads/AdsSimulator.h"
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

bool CheckSdkSettings(const AppOptions& options, const std::string& dataDir, std::string* error) {
#if HS_HAVE_SDK_ADS
  sdk::ads::AdsSimulatorConfig cfg;
  return sdk::ads::ReadAdsSettings(options.adsConfig, dataDir, options.adsSettings, &cfg, error);
#else
  (void)options;
  (void)dataDir;
  (void)error;
  return true;
#endif
}

void RegisterModules(eng::World& world, const AppOptions& options) {
  // Every module this build links, in the order of their ORDER numbers (the engine's first:
  // game components use their services when they wake).
  eng::ModuleOptions m;
  m.mute = options.mute;
  // --mute opens no audio device at all.
  m.nullAudioOutput = options.mute;
  // The SDK stand-ins' command-line settings; each reads its own names.
  if (options.noAnalytics) m.settings.emplace_back("analytics.off", "1");
  if (!options.remoteConfigFile.empty()) m.settings.emplace_back("remoteconfig.file", options.remoteConfigFile);
  if (options.remoteUnavailable) m.settings.emplace_back("remoteconfig.unavailable", "1");
  if (options.remoteFetchFails) m.settings.emplace_back("remoteconfig.fetchFails", "1");
  if (!options.adsConfig.empty()) m.settings.emplace_back("ads.config", options.adsConfig);
  for (const std::string& kv : options.adsSettings) m.settings.emplace_back("ads.set", kv);
  eng::AddModules(world, m);
}

}  // namespace app
