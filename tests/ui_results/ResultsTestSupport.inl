#pragma once
#include "game/ui/framework/CanvasManager.h"

namespace resultstest {

template <class T>
T* ScreenAs(matchtest::MatchWorld& mw, const std::string& name) {
  if (!mw.canvas) return nullptr;
  auto it = mw.canvas->LoadedUI.find(name);
  return it == mw.canvas->LoadedUI.end() ? nullptr : dynamic_cast<T*>(it->second);
}

}  // namespace resultstest
