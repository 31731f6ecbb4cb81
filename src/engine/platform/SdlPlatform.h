#pragma once
// The windowed platform: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 where
// that is all there is), feeding the Input service and presenting through the renderer.
// Include only where the platform is chosen (the app); game code never needs it.
#include <memory>
#include <string>

#include "engine/core/Platform.h"

namespace eng {

// Opens the window. Null when no window or GL context can be made; *error then says why.
std::unique_ptr<Platform> CreateSdlPlatform(const PlatformOptions& options, std::string* error = nullptr);

// The key that toggles the debug overlay.
inline constexpr const char* kDebugOverlayKeyName = "F3";

}  // namespace eng
