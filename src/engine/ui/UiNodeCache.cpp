/*
 * Keeps, per game object, typed pointers to its UI components so that later visits need no dynamic
 * casts. Get compares the stored lifetime tokens and component list with the object as it is now
 * and refills the entry on any difference.
 */
#include "engine/ui/UiNodeCache.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace eng {

UiNodeCache& UiNodeCache::Shared() {
  static UiNodeCache cache;
  return cache;
}

const UiNodeCache::Node& UiNodeCache::Get(const GameObject* go) {
  // A new entry starts with an expired token, so the first lookup falls through to the rebuild.
  Node& n = map_[go];
  const auto& comps = go->components();
  // The lifetime token tells a reused address from the object that was cached there.
  bool valid = !n.alive.expired() && n.transform == go->transform() && n.components.size() == comps.size();
  for (size_t i = 0; valid && i < comps.size(); ++i)
    valid = n.components[i].first == comps[i].get() && !n.components[i].second.expired();
  if (valid) return n;
  n = Node{};
  n.alive = go->LifetimeToken();
  for (auto& c : comps) n.components.emplace_back(c.get(), c->LifetimeToken());
  n.transform = go->transform();
  n.rect = dynamic_cast<RectTransform*>(go->transform());
  for (auto& c : comps) {
    Component* p = c.get();
    // The first component of each kind wins; graphics and layout sources are collected in full, in
    // component order.
    if (!n.canvas) n.canvas = dynamic_cast<Canvas*>(p);
    if (!n.group) n.group = dynamic_cast<CanvasGroup*>(p);
    if (!n.mask) n.mask = dynamic_cast<RectMask*>(p);
    if (!n.layout) n.layout = dynamic_cast<LayoutGroup*>(p);
    if (!n.fitter) n.fitter = dynamic_cast<ContentSizeFitter*>(p);
    if (!n.element) n.element = dynamic_cast<LayoutElement*>(p);
    if (auto* g = dynamic_cast<Graphic*>(p)) n.graphics.push_back(g);
    if (auto* s = dynamic_cast<LayoutSource*>(p)) n.sources.emplace_back(s, dynamic_cast<Behaviour*>(p));
  }
  if (map_.size() > pruneAt_) {
    // Drop the entries of destroyed objects now and then (never the one being returned).
    for (auto it = map_.begin(); it != map_.end();)
      it = it->second.alive.expired() && it->first != go ? map_.erase(it) : std::next(it);
    // With 300 entries left the next sweep waits until the map exceeds 300 * 2 + 1024 = 1624, so
    // sweeps stay rare as the UI grows.
    pruneAt_ = map_.size() * 2 + 1024;
  }
  return n;
}

}  // namespace eng
