#pragma once
// Base of everything that lives in the world: an instance id, a name and a lifetime token
// that expires when the object is really destroyed (at the end of the frame it was
// destroyed in), so weak references and tweens can tell a dead target from a live one.
#include <memory>
#include <string>

namespace eng {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return id_; }
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  // Expires when this object's memory is released.
  std::weak_ptr<const void> LifetimeToken() const { return alive_; }
  // True once Destroy has been called on it (it stays usable until the end of the frame).
  bool destroyRequested() const { return destroyRequested_; }

 private:
  friend class World;
  int id_;
  std::string name_;
  std::shared_ptr<const void> alive_;
  bool destroyRequested_ = false;
};

// A weak reference to an object: get() is null once the object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : p_(p) {  // NOLINT: implicit on purpose, like a pointer
    if (p) alive_ = p->LifetimeToken();
  }
  T* get() const { return p_ && !alive_.expired() ? p_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* o) const { return get() == o; }
  void reset() { p_ = nullptr; alive_.reset(); }

 private:
  T* p_ = nullptr;
  std::weak_ptr<const void> alive_;
};

}  // namespace eng
