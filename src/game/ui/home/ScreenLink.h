#pragma once
// Opening another screen from Home and its map entries. A screen whose template is not in
// the content yet (its controller has not been written) is logged as such and skipped, so
// its button does nothing instead of failing to open.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/framework/CanvasManager.h"

namespace home_link {

inline void Open(eng::World& world, const std::string& name, const API::UI::UIParams& params = {}) {
  auto* cm = API::UI::CanvasManager::Ins;
  if (!cm) return;
  if (!cm->HasScreen(name)) {
    world.log().Info("\"" + name + "\" is not built yet; nothing to open");
    return;
  }
  cm->OpenUI(name, params, API::UI::CanvasManager::kTopChildIndex);
}

}  // namespace home_link
