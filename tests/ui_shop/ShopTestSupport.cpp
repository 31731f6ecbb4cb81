/*
 * Builds a test world around the shop UI and hands tests its screens. The constructor creates the
 * data managers, then the canvas, sound and pool prefabs; Boot then steps the world until data and
 * pool report ready, so it belongs before OpenShop. OpenShop, Probe and Roll all go through the
 * canvas pointer stored by the constructor.
 */
#include "ShopTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "game/api/LogEventManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/shop/ShopUIControllerTolvik.h"
#include "game/ui/shop/SkinRollPopupControllerTolvik.h"

namespace shoptest {

ShopWorld::ShopWorld(uint64_t seed) {
  eng::test::TestWorldOptions o;
  o.seed = seed;
  o.sqlitePrefs = false;
  tw_ = std::make_unique<eng::test::TestWorld>(o, [](eng::World& w) {
    eng::ModuleOptions modules;
    modules.nullAudioOutput = true;
    eng::AddModules(w, modules);
    w.registry().Register<ShopProbeScreen>("ShopProbeScreen");
    w.resources().AddRoot(HS_SHOP_FIXTURES, true);
  });
  eng::World& w = world();
  eng::GameObject* data = w.CreateGameObject("Managers");
  data->AddComponent<API::LogEvent::LogEventManager>()->sendGate = [] { return true; };
  data->AddComponent<StaticDataManagerTolvik>();
  data->AddComponent<DynamicDataManagerTolvik>();
  // canvas keeps its null default if the prefab does not instantiate.
  if (eng::GameObject* cm = w.Instantiate("Prefabs/Managers/CanvasManager")) canvas = cm->GetComponent<API::UI::CanvasManager>();
  w.Instantiate("Prefabs/Managers/SoundManager");
  w.Instantiate("Prefabs/Managers/PoolManager");
}

bool ShopWorld::Boot() {
  // Each Ins is tested before it is dereferenced, so a manager that is not set yet counts as not
  // ready and the stepping goes on.
  return tw_->StepUntil([] {
    return DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded && PoolManagerTolvik::Ins &&
           PoolManagerTolvik::Ins->IsPrepared();
  }, 20);
}

ShopUIControllerTolvik* ShopWorld::OpenShop() {
  auto* shop = dynamic_cast<ShopUIControllerTolvik*>(canvas->OpenUI(API::UI::UIConfigTolvik::Shop, {}, 99));
  if (!shop) return nullptr;
  tw_->StepUntil([shop] { return !shop->isAnimRuning; }, 3);
  tw_->Step(2);  // the grids' first layout and the arrows' look at it
  return shop;
}

// Null means either that no screen is loaded under this name or that the one there is not a probe.
// Looking up with find adds no entry to LoadedUI.
ShopProbeScreen* ShopWorld::Probe(const std::string& name) const {
  auto it = canvas->LoadedUI.find(name);
  return it == canvas->LoadedUI.end() ? nullptr : dynamic_cast<ShopProbeScreen*>(it->second);
}

SkinRollPopupControllerTolvik* ShopWorld::Roll() const {
  auto it = canvas->LoadedUI.find(API::UI::UIConfigTolvik::SkinRoll);
  return it == canvas->LoadedUI.end() ? nullptr : dynamic_cast<SkinRollPopupControllerTolvik*>(it->second);
}

}  // namespace shoptest
