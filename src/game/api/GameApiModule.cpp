#include "game/api/GameApiModule.h"

#include "game/api/LogEventManager.h"
#include "game/api/SoundManager.h"

void RegisterGameApiModule(eng::World& world) {
  API::LogEvent::RegisterLogEventManager(world);
  RegisterGameSoundModule(world);
}
