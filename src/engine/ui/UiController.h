#pragma once
// Base for the controller component a screen template names: it finds the template's
// controls by path below its own object. A missing or mistyped control is a content error
// that names the template object and the path.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"

namespace eng {

class UiController : public Behaviour {
 protected:
  template <class T>
  T* Child(const std::string& path) const {
    Transform* t = transform()->Find(path);
    if (!t) throw ContentError(gameObject()->name() + ": no child at \"" + path + "\"");
    T* c = t->gameObject()->GetComponent<T>();
    if (!c) throw ContentError(gameObject()->name() + ": \"" + path + "\" lacks the expected component");
    return c;
  }
};

}  // namespace eng
