/*
 * Makes the character, model and movement component types known to the world's registry in one
 * call, with one Register per type.
 */
#include "game/characters/GameCharactersModule.h"

#include "engine/core/World.h"
#include "game/characters/BaseObjectControllerTolvik.h"
#include "game/characters/BotMoveControllerTolvik.h"
#include "game/characters/HiderAnimModelControllerTolvik.h"
#include "game/characters/ModelGalleryController.h"
#include "game/characters/PlayerMoveControllerTolvik.h"
#include "game/characters/SeekerAnimModelControllerTolvik.h"
#include "game/characters/StaticModelControllerTolvik.h"
#include "game/characters/TeamLookTolvik.h"

void RegisterGameCharactersModule(eng::World& world) {
  auto& reg = world.registry();
  reg.Register<BaseObjectControllerTolvik>();
  // The plain animated model is registered beside the hider and seeker ones; its declaration comes
  // in through the hider header's own include.
  reg.Register<AnimModelControllerTolvik>();
  reg.Register<HiderAnimModelControllerTolvik>();
  reg.Register<SeekerAnimModelControllerTolvik>();
  reg.Register<StaticModelControllerTolvik>();
  reg.Register<BotMoveControllerTolvik>();
  reg.Register<PlayerMoveControllerTolvik>();
  reg.Register<ModelGalleryController>();
  reg.Register<MarkerLookTolvik>();
}
