#include "Modules.h"

#include "engine/core/Modules.h"
#include "engine/core/World.h"

#if HS_HAVE_PLATFORM_SDL
#include "engine/platform/SdlPlatform.h"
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

void RegisterModules(eng::World& world, const AppOptions& options) {
  // Every module this build links, in the order of their ORDER numbers (the engine's first:
  // game components use their services when they wake).
  eng::ModuleOptions m;
  m.mute = options.mute;
  eng::AddModules(world, m);
}

}  // namespace app
