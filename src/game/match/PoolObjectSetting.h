#pragma once
// One pool kind: the template its instances are made from and how many are made up front.
#include <memory>

namespace eng {
struct Prefab;
}

struct PoolObjectSetting {
  // Template object; its root carries a PoolableObjectControllerTolvik. Null for an id that
  // no kind uses.
  std::shared_ptr<eng::Prefab> Prefab;
  int InitNum = 0;
};
