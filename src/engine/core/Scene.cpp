/*
 * Gives callers a copy of a scene's root object list.
 */
#include "engine/core/Scene.h"

namespace eng {
std::vector<GameObject*> Scene::GetRootGameObjects() const { return roots_; }
}  // namespace eng
