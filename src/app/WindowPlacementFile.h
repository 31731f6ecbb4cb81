#pragma once
// The desktop window's size, position and fullscreen state, remembered between runs in
// <data-dir>/window.json. It is a setting of this machine's display, not of the player's
// profile, so it lives beside the profile rather than in it.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Platform.h"

namespace app {

// Reads the remembered placement. No file: nullopt and no error. A file that cannot be
// used (not JSON, a field of the wrong type or out of range): nullopt and *error names the
// file and the field; the caller opens the window at its default size and the next save
// replaces the file.
std::optional<eng::WindowPlacement> ReadWindowPlacement(const std::filesystem::path& file, std::string* error);
// Writes the placement atomically (a temporary file renamed over the old one).
bool WriteWindowPlacement(const std::filesystem::path& file, const eng::WindowPlacement& p, std::string* error);

// Sizes a window may be remembered at: a window manager can report odd sizes while a
// window is being closed; anything outside these is not restored.
inline constexpr int kMinWindowSide = 320;
inline constexpr int kMaxWindowSide = 16384;

}  // namespace app
