/*
 * Picks the requested modules, keeps them in the list's order and runs each one's add function
 * with the registry told whose registrations follow.
 */
#include "engine/core/Modules.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace eng {

namespace {

bool Needs(const ModuleEntry& e, const std::string& library) {
  if (library == e.library) return true;
  // A null needs pointer means no dependencies. The list is already transitive, so one pass
  // suffices.
  for (const char* const* n = e.needs; n && *n; ++n)
    if (library == *n) return true;
  return false;
}

}  // namespace

void AddModulesFrom(std::span<const ModuleEntry> modules, World& world, const ModuleOptions& options,
                    std::initializer_list<std::string> only) {
  // Names are checked before anything is added, so a wrong one throws with the world untouched.
  for (const std::string& lib : only) {
    bool linked = std::any_of(modules.begin(), modules.end(), [&](const ModuleEntry& e) { return lib == e.library; });
    if (!linked) throw std::logic_error("AddModules: " + lib + " is not a module this program links");
  }
  ComponentRegistry& reg = world.registry();
  for (const ModuleEntry& e : modules) {
    // A module is wanted when one of the named libraries is it or links it.
    bool wanted = only.size() == 0 ||
                  std::any_of(only.begin(), only.end(), [&](const std::string& lib) {
                    auto named = std::find_if(modules.begin(), modules.end(),
                                              [&](const ModuleEntry& m) { return lib == m.library; });
                    return lib == e.library || (named != modules.end() && Needs(*named, e.library));
                  });
    if (!wanted) continue;
    // The label must be set before add runs, so registrations are credited to this module, and is
    // cleared on both paths. Modules added before a throw stay added.
    reg.SetModule(std::string(e.library) + " (" + e.entry + ")");
    try {
      e.add(world, options);
    } catch (...) {
      reg.SetModule("");
      throw;
    }
    reg.SetModule("");
  }
}

}  // namespace eng
