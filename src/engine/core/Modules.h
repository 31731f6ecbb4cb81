#pragma once
// Modules plug into a world at start-up. Each module declares itself once, in its
// CMakeLists.txt (`hs_add_library(... MODULE <function> HEADER <header> ORDER <n>)`), and
// the build generates, for every program, the list of the modules that program links, in
// one start-up order (the order numbers, then the library names). The game, every test
// harness and every benchmark add their modules through that list:
//
//   eng::AddModules(world);                               // everything this program links
//   eng::AddModules(world, {}, {"hs_game_ui_framework"});  // those and what they link
//
// A module's function takes (eng::World&) or (eng::World&, const eng::ModuleOptions&).
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class World;

// The program's start-up choices that modules read when they are added (the game's command
// line, a test's set-up).
struct ModuleOptions {
  // Silence everything (--mute, which also asks for no audio device).
  bool mute = false;
  // No audio device even with a window (--mute).
  bool nullAudioOutput = false;
  // Named settings for modules that take more than a switch (the SDK stand-ins: a settings
  // file, overrides from the command line), in the order given. A module reads the names it
  // knows ("analytics.off", "ads.set", ...) and ignores the rest.
  std::vector<std::pair<std::string, std::string>> settings;

  // The last value given for `name`, or `fallback` when there is none.
  std::string Get(const std::string& name, const std::string& fallback = "") const {
    for (auto it = settings.rbegin(); it != settings.rend(); ++it)
      if (it->first == name) return it->second;
    return fallback;
  }
  // Every value given for `name`, in order.
  std::vector<std::string> All(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [n, v] : settings)
      if (n == name) out.push_back(v);
    return out;
  }
};

struct ModuleEntry {
  const char* library;  // the library that declares it, "hs_audio"
  const char* entry;    // its function, "eng::AddAudioModule"
  const char* const* needs;  // the hs_ libraries it links, directly or not; null-terminated
  void (*add)(World& world, const ModuleOptions& options);
};

// The modules linked into this program, in start-up order. Defined by the generated
// <program>_Modules.cpp (cmake/Modules.cmake, hs_use_modules).
std::span<const ModuleEntry> LinkedModules();

// Adds the modules of `modules` in order. With `only`, adds just the modules of those
// libraries and of every library they link (a harness that needs part of what it links).
// A component type that a second module registers under a name another module already
// took throws std::logic_error naming both (ComponentRegistry); so does a library in `only`
// that this program does not link.
void AddModulesFrom(std::span<const ModuleEntry> modules, World& world, const ModuleOptions& options = {},
                    std::initializer_list<std::string> only = {});

// AddModulesFrom(LinkedModules(), ...): this program's modules.
inline void AddModules(World& world, const ModuleOptions& options = {}, std::initializer_list<std::string> only = {}) {
  AddModulesFrom(LinkedModules(), world, options, only);
}

}  // namespace eng
