#pragma once
// Component types by the name scene and prefab files use for them. Each module registers
// its types once when it is added to the world.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  template <class T>
  void Register(const std::string& typeName) {
    factories_[typeName] = [] { return std::unique_ptr<Component>(new T()); };
  }
  void Register(const std::string& typeName, Factory f) { factories_[typeName] = std::move(f); }
  bool Has(const std::string& typeName) const { return factories_.count(typeName) != 0; }
  // Null when the type is unknown.
  std::unique_ptr<Component> Create(const std::string& typeName) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace eng
