#include "game/match/GameMatchControllerModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/World.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"
#include "game/match/ItemControllerTolvik.h"
#include "game/match/ItemSpinTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/MatchLauncher.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"

void RegisterGameMatchControllerModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<GameManagerTolvik>();
  reg.Register<MapControllerTolvik>();
  reg.Register<CollectItemControllerTolvik>();
  reg.Register<GateControllerTolvik>();
  reg.Register<ItemControllerTolvik>();
  reg.Register<ItemSpinTolvik>();
}

void MatchLauncher::Start() { StartCoroutine(Launch()); }

eng::Routine MatchLauncher::Launch() {
  // A map that cannot be played ends the run as a bad request rather than waiting forever.
  co_await eng::WaitUntil([] { return StaticDataManagerTolvik::Ins && StaticDataManagerTolvik::Ins->IsDataLoaded; });
  const auto& maps = StaticDataManagerTolvik::Ins->MapData->Data;
  const std::string which = "cannot start a match on map " + std::to_string(mapIndex);
  if (mapIndex < 0 || mapIndex >= static_cast<int>(maps.size())) {
    world().Quit(eng::ExitCode::BadArguments, which + ": the catalogue has " + std::to_string(maps.size()) +
                                                  " maps (0 to " + std::to_string(int(maps.size()) - 1) + ")");
    co_return;
  }
  if (maps[size_t(mapIndex)].UnlockPrice < 0) {
    world().Quit(eng::ExitCode::BadArguments,
                 which + " (" + eng::Quoted(maps[size_t(mapIndex)].MapName) + "): it is only announced (coming soon)");
    co_return;
  }
  co_await eng::WaitUntil([] {
    return GameManagerTolvik::Ins && DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded &&
           PoolManagerTolvik::Ins && PoolManagerTolvik::Ins->IsPrepared();
  });
  GameManagerTolvik::Ins->fixedRole = role;
  // A match with a chosen side is an ordinary one: the tutorial's matches would choose the
  // side themselves and freeze under hints that wait for a person.
  if (auto* profile = DynamicDataManagerTolvik::Ins; role && profile->TutorialStep() < TutorialSteps::Done)
    profile->SetTutorialStep(TutorialSteps::Done);
  // A person reaches the map button only once Home's own popups (the name on a first
  // launch, a new day's gift) are answered; put them away as their close buttons would, so
  // none of them stays over the match. Then what the map button does: close Home, load.
  if (auto* cm = API::UI::CanvasManager::Ins) {
    const auto popups = cm->OpenedUI.size() > size_t(API::UI::UILayer::Popup)
                            ? cm->OpenedUI[size_t(API::UI::UILayer::Popup)]
                            : std::vector<API::UI::BaseUIMenu*>{};
    for (auto* ui : popups) cm->CloseUI(ui);
    cm->CloseUI(API::UI::UIConfigTolvik::Home);
  }
  GameManagerTolvik::Ins->OnPlayButtonClick(mapIndex);
  world().Destroy(gameObject());
}

void StartMatchWhenReady(eng::World& world, int mapIndex, std::optional<Team> role) {
  eng::GameObject* go = world.CreateGameObject("MatchLauncher");
  world.DontDestroyOnLoad(go);
  auto* l = go->AddComponent<MatchLauncher>();
  l->mapIndex = mapIndex;
  l->role = role;
}
