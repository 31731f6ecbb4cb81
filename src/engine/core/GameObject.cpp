/*
 * Builds scene objects around a transform kept in slot 0 of the component list, and turns
 * activation changes into behaviour refreshes by the world. An object's cached activeInHierarchy_
 * combines its own flag with its parent's cached state, so a change has to reach the parent first
 * and travel down.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace eng {

GameObject::GameObject(World& world, std::string name) : world_(&world) {
  set_name(std::move(name));
  auto t = std::make_unique<Transform>();
  t->go_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
  Transform* r = transform_->root();
  return r->gameObject()->scene_;
}

void GameObject::SetLayer(int layer) {
  if (layer >= 0 && layer < 32) layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : transform_->children()) c->gameObject()->SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  Transform* p = transform_->parent();
  bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  // Children derive their state from this one, so an unchanged result ends the walk. An object
  // whose own flag is off stays inactive when its parent is switched on, and its subtree is not
  // visited.
  if (!changed) return;
  // Callbacks may add or remove components and children: walk copies.
  std::vector<Behaviour*> behaviours;
  for (auto& c : components_)
    if (auto b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
  std::vector<Ref<GameObject>> kids;
  for (Transform* c : transform_->children()) kids.emplace_back(c->gameObject());
  auto alive = LifetimeToken();
  if (now) {
    // Parents before children, like a fresh instantiation.
    for (Behaviour* b : behaviours) world_->RefreshBehaviour(b);
    for (auto& k : kids)
      if (auto g = k.get()) g->RefreshActiveInHierarchy();
  } else {
    // Switching off runs the other way round: descendants are refreshed before this object's own
    // behaviours.
    for (auto& k : kids)
      if (auto g = k.get()) g->RefreshActiveInHierarchy();
    for (Behaviour* b : behaviours) world_->RefreshBehaviour(b);
  }
  (void)alive;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->go_ = this;
  if (auto* t = dynamic_cast<Transform*>(raw)) {
    // A transform subclass (a UI rect) replaces the plain one, keeping pose and hierarchy.
    t->AdoptFrom(*transform_);
    // This assignment destroys the old transform, so AdoptFrom() has to read it beforehand and
    // transform_ must be repointed right after.
    components_[0] = std::move(c);
    transform_ = t;
    return raw;
  }
  components_.push_back(std::move(c));
  world_->OnComponentAttached(raw);
  return raw;
}

}  // namespace eng
