/*
 * One call passes the world to five registration functions in turn: analytics, remote
 * configuration, ads, sound, and last the desktop settings.
 */
#include "game/api/GameApiModule.h"

#include "game/api/AdManager.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/api/LogEventManager.h"
#include "game/api/RemoteConfigManager.h"
#include "game/api/SoundManager.h"

void RegisterGameApiModule(eng::World& world) {
  API::LogEvent::RegisterLogEventManager(world);
  API::RemoteConfig::RegisterRemoteConfigManager(world);
  API::Ads::RegisterAdsModule(world);
  RegisterGameSoundModule(world);
  RegisterDesktopSettings(world);
}
