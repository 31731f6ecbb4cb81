#pragma once
// Adds the modules of this build to the game's world (the list the build generates from
// every module's CMakeLists.txt) and makes the windowed platform.
#include <memory>
#include <string>

#include "AppOptions.h"
#include "engine/core/Platform.h"

namespace eng {
class World;
}

namespace app {

std::unique_ptr<eng::Platform> CreateWindowedPlatform(const eng::PlatformOptions& options, std::string* error);
// Reads the SDK stand-ins' settings (files and overrides) without registering anything.
// False with *error naming the file or option at fault.
bool CheckSdkSettings(const AppOptions& options, const std::string& dataDir, std::string* error);
// Throws std::logic_error when two modules register the same component type.
void RegisterModules(eng::World& world, const AppOptions& options);

}  // namespace app
