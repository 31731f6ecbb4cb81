#pragma once
// A headless world for the shop and the skin roll: every module the test links, the real
// catalogue, profile, pool (with the shipped character models), sound and screen templates;
// Home and the not-enough popup are probes that record their openings.
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "game/ui/framework/BaseUIMenu.h"

class ShopUIControllerTolvik;
class SkinRollPopupControllerTolvik;
namespace API::UI {
class CanvasManager;
}

namespace shoptest {

class ShopProbeScreen : public API::UI::BaseUIMenu {
 public:
  std::vector<API::UI::UIParams> inits;
  void Init(const API::UI::UIParams& p) override { inits.push_back(p); }
};

class ShopWorld {
 public:
  explicit ShopWorld(uint64_t seed = 1);
  eng::World& world() { return tw_->world(); }
  eng::test::TestWorld& test() { return *tw_; }
  API::UI::CanvasManager* canvas = nullptr;

  // Steps until the profile and the pool are ready.
  bool Boot();
  // Opens the shop as Home does and lets its opening slide finish.
  ShopUIControllerTolvik* OpenShop();
  ShopProbeScreen* Probe(const std::string& name) const;
  SkinRollPopupControllerTolvik* Roll() const;

 private:
  std::unique_ptr<eng::test::TestWorld> tw_;
};

}  // namespace shoptest
