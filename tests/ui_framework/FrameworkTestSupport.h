#pragma once
// A headless world with the modules screens need, a canvas manager on top, and two probe
// screens whose templates live in fixtures/UI.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "game/ui/framework/BasePopupMenu.h"
#include "game/ui/framework/BaseUIMenu.h"
#include "game/ui/framework/CanvasManager.h"

namespace uitest {

// Records every Init and the identifier the screen had while it ran.
class ProbeMenu : public API::UI::BaseUIMenu {
 public:
  int inits = 0;
  std::vector<std::string> idsSeenInInit;
  std::vector<int> firstParams;
  // Whether the screen was shown, and the last child of its layer, while Init ran.
  std::vector<bool> activeInInit, lastInInit;
  int closes = 0;
  void Init(const API::UI::UIParams& p) override;
  void Close() override;
};

// A sliding popup with one button whose follow-up is counted.
class ProbePopup : public API::UI::BasePopupMenu {
 public:
  int inits = 0;
  int followUps = 0;
  std::vector<std::string> order;  // what ran at the end of the close slide
  void Init(const API::UI::UIParams& p) override;
  void Close() override;
  void Start() override;  // wires the OK button
  void OnOkButtonClick();
};

void RegisterProbes(eng::World& w);

class FrameworkWorld {
 public:
  explicit FrameworkWorld(eng::Vector2 screen = {1280, 720});
  eng::World& world() { return tw.world(); }
  eng::World* operator->() { return &tw.world(); }
  // A manager made from the shipped prefab (dontDestroyOnLoad as authored there).
  API::UI::CanvasManager* manager = nullptr;
  eng::test::TestWorld tw;
};

}  // namespace uitest
