#include "Modules.h"

#include "engine/core/World.h"

namespace app {

std::unique_ptr<eng::Platform> CreateWindowedPlatform(const eng::PlatformOptions&, std::string* error) {
  *error = "this build has no window backend yet";
  return nullptr;
}

void RegisterModules(eng::World&, const AppOptions&) {}

}  // namespace app
