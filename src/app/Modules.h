#pragma once
// The one place that knows every engine and game module: adds them to a world and makes
// the windowed platform.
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
void RegisterModules(eng::World& world, const AppOptions& options);

}  // namespace app
