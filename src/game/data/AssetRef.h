#pragma once
// A catalogue row's reference to a picture, mesh or material: the resource path as authored,
// plus the loaded asset once someone asks for it. Rows are parsed long before anything is
// drawn, and the data module stays free of the renderer: the caller names the asset type
// (eng::Mesh, eng::Material, the UI's sprite type) when it resolves the reference.
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "engine/core/Resources.h"

class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::string path) : Path(std::move(path)) {}

  // Resource path, for example "Meshes/Objects/Bed"; empty means no asset.
  std::string Path;

  bool IsEmpty() const { return Path.empty(); }

  // The asset, loaded through the resources on the first call and kept afterwards. Null when
  // the path is empty or the asset cannot be loaded (the resources log why, once).
  template <class T>
  std::shared_ptr<T> Get(eng::Resources& resources) const {
    if (Path.empty()) return nullptr;
    if (resolvedType_ != std::type_index(typeid(T))) {
      resolved_ = resources.Load<T>(Path);
      resolvedType_ = std::type_index(typeid(T));
    }
    return std::static_pointer_cast<T>(resolved_);
  }

  bool operator==(const AssetRef& other) const { return Path == other.Path; }

 private:
  mutable std::shared_ptr<void> resolved_;
  mutable std::type_index resolvedType_ = std::type_index(typeid(void));
};
