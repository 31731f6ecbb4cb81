#pragma once
// Shared by the files that define GameManagerTolvik, and by nothing else: short ways to the
// managers it talks to, and the timings that more than one of those files use.
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"

class BaseCharacterControllerTolvik;

namespace gm_detail {

// Seconds between power-up pickups; the first falls this long into the hunt.
inline constexpr float PowerUpInterval = 20;

// Opens a screen the way the match opens all of them: no child-index override.
inline void Open(const char* name, API::UI::UIParams params = {}) {
  if (auto* cm = API::UI::CanvasManager::Ins) cm->OpenUI(name, params, API::UI::CanvasManager::kTopChildIndex);
}

inline DynamicDataManagerTolvik* Profile() { return DynamicDataManagerTolvik::Ins; }
inline StaticDataManagerTolvik* Catalogue() { return StaticDataManagerTolvik::Ins; }
inline int TutorialStep() { return Profile() ? Profile()->TutorialStep() : 0; }

template <class I>
I* As(BaseCharacterControllerTolvik* c) {
  return dynamic_cast<I*>(c);
}

}  // namespace gm_detail
