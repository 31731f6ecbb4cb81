#pragma once
// Base for the controller component a screen template names: it finds the template's
// controls by path below its own object.
//   Require<T>(path)  in Deserialize: a missing or mistyped control is a content error, so
//                     the template fails to load naming the file, the object and the path
//   Child<T>(path)    anywhere else: null (and an error in the log) when missing
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"

namespace eng {

class UiController : public Behaviour {
 protected:
  template <class T>
  T* Require(const std::string& path) const {
    std::string why;
    T* c = Lookup<T>(path, &why);
    if (!c) throw ContentError(why);
    return c;
  }
  template <class T>
  T* Child(const std::string& path) const {
    std::string why;
    T* c = Lookup<T>(path, &why);
    if (!c) world().log().Error(why);
    return c;
  }

 private:
  template <class T>
  T* Lookup(const std::string& path, std::string* why) const {
    Transform* t = transform()->Find(path);
    if (!t) {
      *why = gameObject()->name() + ": no child at \"" + path + "\"";
      return nullptr;
    }
    T* c = t->gameObject()->GetComponent<T>();
    if (!c) *why = gameObject()->name() + ": \"" + path + "\" lacks the component the controller needs";
    return c;
  }
};

}  // namespace eng
