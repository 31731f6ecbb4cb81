#pragma once
// A component attached to a game object. Components created from scene or prefab files
// read their own authored fields in Deserialize, after the whole file's object tree exists
// so references to other objects of the same file resolve.
#include "engine/core/Object.h"

namespace eng {

class GameObject;
class Transform;
class World;
class JsonNode;
class LoadContext;

class Component : public Object {
 public:
  GameObject* gameObject() const { return go_; }
  Transform* transform() const;
  World& world() const;

  template <class T>
  T* GetComponent() const;

  // Reads authored fields. Throws ContentError (through JsonNode) on bad values.
  virtual void Deserialize(const JsonNode& fields, LoadContext& ctx);

 private:
  friend class GameObject;
  GameObject* go_ = nullptr;
};

}  // namespace eng
