#pragma once
// A headless world with the modules characters use, a pool whose kinds are built in code,
// a small object catalogue, and builders for models and bots wired the way the authored
// prefabs wire them.
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Prefab.h"
#include "game/match/PoolManagerTolvik.h"

namespace eng {
class Material;
class MeshRenderer;
}  // namespace eng
class BaseBotControllerTolvik;
class HiderAnimModelControllerTolvik;
class SeekerAnimModelControllerTolvik;
class RoomControllerTolvik;
class StaticDataManagerTolvik;

namespace chartest {

// A prefab from JSON text of its root object.
std::shared_ptr<eng::Prefab> PrefabOf(const std::string& name, const std::string& rootJson);

// A material with its own (unshared) texture-free colour.
std::shared_ptr<eng::Material> MaterialOf(const std::string& name);

class CharacterWorld {
 public:
  CharacterWorld();
  ~CharacterWorld();
  eng::World& world() { return tw_.world(); }
  eng::test::TestWorld& test() { return tw_; }

  // Kinds: 3 a still model, 4 a hider model, 8 a seeker model, 14 a shadow. Steps until
  // they are all prepared.
  PoolManagerTolvik* pool() { return pool_; }
  // The catalogue with `objects` room objects (PoolId 3, a box mesh each).
  StaticDataManagerTolvik* catalogue() { return catalogue_; }

  HiderAnimModelControllerTolvik* HiderModel();
  SeekerAnimModelControllerTolvik* SeekerModel();
  // A room on the room-volume layer at `pos`.
  RoomControllerTolvik* Room(const std::string& name, eng::Vector3 pos);
  // A bot with a movement component, a model parent, a name label and a bubble, wearing
  // a hider model from the pool.
  template <class Bot = BaseBotControllerTolvik>
  Bot* MakeBot(const std::string& name);

  std::shared_ptr<eng::Material> skinMat, partMat, hammerMat, transparentMat;

 private:
  void WireBot(BaseBotControllerTolvik* bot);
  eng::test::TestWorld tw_;
  PoolManagerTolvik* pool_ = nullptr;
  StaticDataManagerTolvik* catalogue_ = nullptr;
};

template <class Bot>
Bot* CharacterWorld::MakeBot(const std::string& name) {
  auto* go = world().CreateGameObject(name);
  auto* bot = go->template AddComponent<Bot>();
  WireBot(bot);
  return bot;
}

}  // namespace chartest
