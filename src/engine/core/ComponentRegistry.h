#pragma once
// Component types by the name scene and prefab files use for them. Each module registers
// its types once when it is added to the world.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Component;

// The unqualified name of a class as written in its declaration: "CanvasManager" for
// API::UI::CanvasManager. Scene and prefab files name component types this way.
template <class T>
constexpr std::string_view TypeNameOf() {
#if defined(__clang__) || defined(__GNUC__)
  // "... TypeNameOf() [with T = API::UI::CanvasManager; ...]" (GCC), "[T = API::UI::CanvasManager]" (clang)
  std::string_view f = __PRETTY_FUNCTION__;
  size_t at = f.find("T = ") + 4;
  size_t end = f.find_first_of(";]", at);
  std::string_view full = f.substr(at, end - at);
  size_t colon = full.rfind("::");
  return colon == std::string_view::npos ? full : full.substr(colon + 2);
#else
#error "TypeNameOf needs GCC or clang"
#endif
}

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  // Registers T under its own class name (TypeNameOf<T>()).
  template <class T>
  void Register() {
    Register<T>(std::string(TypeNameOf<T>()));
  }
  template <class T>
  void Register(const std::string& typeName) {
    Register(typeName, [] { return std::unique_ptr<Component>(new T()); });
  }
  // A name already registered by another module (or outside any module, by a test) throws
  // std::logic_error naming both; the same module registering it again replaces it.
  void Register(const std::string& typeName, Factory f);
  bool Has(const std::string& typeName) const { return factories_.count(typeName) != 0; }
  // Null when the type is unknown.
  std::unique_ptr<Component> Create(const std::string& typeName) const;
  std::vector<std::string> Names() const;
  // Which module registers from now on ("" outside any module). eng::AddModules sets it.
  void SetModule(std::string module) { module_ = std::move(module); }

 private:
  struct Entry {
    Factory factory;
    std::string module;
  };
  std::map<std::string, Entry> factories_;
  std::string module_;
};

}  // namespace eng
