/*
 * Enters the component types of the small popups and the tutorial overlay in the registry of the
 * world it is given.
 */
#include "game/ui/popups/UiPopupsModule.h"

#include "engine/core/World.h"
#include "game/ui/popups/NoRewardPopupControllerTolvik.h"
#include "game/ui/popups/NotEnoughtPopupControllerTolvik.h"
#include "game/ui/popups/ProfileSetupPopupControllerTolvik.h"
#include "game/ui/popups/RatePopupControllerTolvik.h"
#include "game/ui/popups/SettingPopupControllerTolvik.h"
#include "game/ui/popups/TutorialHoleControllerTolvik.h"
#include "game/ui/popups/TutorialUIControllerTolvik.h"
#include "game/ui/popups/UnlockPopupControllerTolvik.h"

void RegisterGameUiPopupsModule(eng::World& world) {
  auto& reg = world.registry();
  // Register takes the type as a template argument, so a further popup needs its own line here and
  // its header above.
  reg.Register<SettingPopupControllerTolvik>();
  reg.Register<ProfileSetupPopupControllerTolvik>();
  reg.Register<UnlockPopupControllerTolvik>();
  reg.Register<NotEnoughtPopupControllerTolvik>();
  reg.Register<NoRewardPopupControllerTolvik>();
  reg.Register<RatePopupControllerTolvik>();
  reg.Register<TutorialUIControllerTolvik>();
  // The hole is a component of its own, which HoleOf looks up below a step's card.
  reg.Register<TutorialHoleControllerTolvik>();
}
