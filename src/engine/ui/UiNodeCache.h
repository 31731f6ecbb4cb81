#pragma once
// Which UI components an object carries, looked up once and kept until the object's
// components change. Layout, drawing and hit testing visit every UI object every frame, and
// finding components by type on each visit was most of their cost.
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class Behaviour;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class GameObject;
class Graphic;
class LayoutElement;
class LayoutGroup;
class LayoutSource;
class RectMask;
class RectTransform;
class Transform;

class UiNodeCache {
 public:
  struct Node {
    std::weak_ptr<const void> alive;
    // The components as cached, with their lifetime tokens: a component destroyed and
    // another made at its address is told apart.
    std::vector<std::pair<const void*, std::weak_ptr<const void>>> components;
    const Transform* transform = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    LayoutGroup* layout = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutElement* element = nullptr;
    std::vector<Graphic*> graphics;
    std::vector<std::pair<LayoutSource*, Behaviour*>> sources;  // with the behaviour that owns each
  };
  // The entry for `go`, rebuilt when the object or its component list changed.
  const Node& Get(const GameObject* go);
  // The one cache the UI uses (the game is single-threaded).
  static UiNodeCache& Shared();

 private:
  std::unordered_map<const GameObject*, Node> map_;
  size_t pruneAt_ = 1024;
};

}  // namespace eng
