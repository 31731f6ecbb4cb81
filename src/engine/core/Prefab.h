#pragma once
// Prefabs and scene files: JSON object trees.
//
//   { "objects": [ OBJECT, ... ] }                   a scene (any number of roots)
//   { "root": OBJECT }                               a prefab (one root)
//   OBJECT = { "name": "Chair", "active": true, "layer": 3 | "HitObject",
//              "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z] | s,
//              "components": [ { "type": "BoxCollider", ...fields... } ],
//              "children": [ OBJECT, ... ] }
//         | { "prefab": "Prefabs/Chair", ...the same overrides, extra components/children }
//
// Object references inside a file are '/'-separated name paths: in a prefab relative to
// its root ("" is the root itself), in a scene starting with a root's name.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace eng {

class GameObject;
class Component;
class Resources;
class Transform;
class World;

struct Prefab {
  std::string path;
  std::shared_ptr<JsonDocument> doc;
  JsonNode root() const;  // the OBJECT node
};

// What a component's Deserialize gets besides its fields.
class LoadContext {
 public:
  LoadContext(World& world, std::vector<GameObject*> roots, bool rootsAreScene)
      : world_(world), roots_(std::move(roots)), sceneRoots_(rootsAreScene) {}
  World& world() const { return world_; }
  Resources& resources() const;
  // Resolves an object path of this file; throws ContentError naming `node` when not found.
  GameObject* ResolveObject(const JsonNode& node) const;
  GameObject* FindObject(const std::string& path) const;
  // Resolves an object path and takes the given component from it.
  template <class T>
  T* ResolveComponent(const JsonNode& node) const;

 private:
  World& world_;
  std::vector<GameObject*> roots_;
  bool sceneRoots_;
};

}  // namespace eng

#include "engine/core/GameObject.h"

namespace eng {
template <class T>
T* LoadContext::ResolveComponent(const JsonNode& node) const {
  GameObject* go = ResolveObject(node);
  T* c = go->GetComponent<T>();
  if (!c) node.Fail("an object with the required component");
  return c;
}
}  // namespace eng
