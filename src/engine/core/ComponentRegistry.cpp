#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"

namespace eng {

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) const {
  auto it = factories_.find(typeName);
  return it == factories_.end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : factories_) out.push_back(k);
  return out;
}

}  // namespace eng
