/*
 * Maps type names to factories and remembers which module added each one. Registration works under
 * the module set last, and creation looks the name up again.
 */
#include "engine/core/ComponentRegistry.h"

#include <stdexcept>

#include "engine/core/Component.h"

namespace eng {

namespace {
std::string Who(const std::string& module) { return module.empty() ? "code outside any module" : module; }
}  // namespace

void ComponentRegistry::Register(const std::string& typeName, Factory f) {
  auto it = factories_.find(typeName);
  // Only a different module is a clash; the same one falls through and overwrites its entry.
  if (it != factories_.end() && it->second.module != module_)
    throw std::logic_error("component type \"" + typeName + "\" is registered twice: by " + Who(it->second.module) +
                           " and by " + Who(module_));
  factories_[typeName] = Entry{std::move(f), module_};
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) const {
  auto it = factories_.find(typeName);
  return it == factories_.end() ? nullptr : it->second.factory();
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  // The map is ordered, so names come out sorted.
  for (auto& [k, v] : factories_) out.push_back(k);
  return out;
}

}  // namespace eng
