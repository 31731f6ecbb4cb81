#pragma once
// How a service manager (sound, ads, analytics, remote configuration, reminders) starts: the
// first instance publishes itself in its static `Ins` and keeps its scene root alive for the
// whole run; a later one (the main scene loaded again) destroys its own root, and the first
// stays in charge.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace API {

// False (and the root of `self` destroyed at the end of the frame) when another instance
// is already in charge.
template <class T>
bool ClaimServiceInstance(T* self, T*& ins) {
  eng::GameObject* root = self->transform()->root()->gameObject();
  if (ins && ins != self) {
    self->world().Destroy(root);
    return false;
  }
  ins = self;
  self->world().DontDestroyOnLoad(root);
  return true;
}

}  // namespace API
