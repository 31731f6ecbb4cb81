/*
 * Builds the world that the character tests run in: plain materials, an object table handed
 * straight to the catalogue, and a pool whose prefabs are parsed from JSON strings. Hider and
 * seeker prefabs come from one rig template whose placeholders are filled with a name, an animator
 * controller and a component type. The constructor finishes by stepping the world until the pool
 * reports itself prepared, so models can be taken as soon as it returns. HiderModel and
 * SeekerModel draw from that pool, and WireBot takes a hider from it for the bot it wires.
 */
#include "CharacterTestSupport.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Json.h"
#include "engine/core/Modules.h"
#include "engine/physics/Physics.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TweenModule.h"
#include "game/characters/BaseBotControllerTolvik.h"
#include "game/characters/BotMoveControllerTolvik.h"
#include "game/characters/GameCharactersModule.h"
#include "game/characters/HiderAnimModelControllerTolvik.h"
#include "game/characters/SeekerAnimModelControllerTolvik.h"
#include "game/characters/StaticModelControllerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameMatchModule.h"
#include "game/match/RoomControllerTolvik.h"

namespace chartest {

// rootJson is pasted unquoted into a wrapper object, so it has to be a complete JSON value by
// itself. The made-up path also goes to the parser as the document's name.
std::shared_ptr<eng::Prefab> PrefabOf(const std::string& name, const std::string& rootJson) {
  auto p = std::make_shared<eng::Prefab>();
  p->path = "Test/" + name;
  p->doc = eng::JsonDocument::Parse(R"({"root": )" + rootJson + "}", p->path);
  return p;
}

std::shared_ptr<eng::Material> MaterialOf(const std::string& name) {
  auto m = std::make_shared<eng::Material>();
  m->name = name;
  return m;
}

namespace {
// A rig like the authored models: body parts, two optional parts (index 1 left empty),
// a rack of two hammers.
const char* kAnimModel = R"({"name": "%NAME%", "components": [
    {"type": "Animator", "controller": "%CTRL%"},
    {"type": "%TYPE%", "render": "Body/Torso", "bodyRenderers": ["Body/Torso/Head"],
     "skinObject": ["Body/Torso/Head/Hat", null, "Body/Torso/Pack"],
     "hammerObject": ["Body/Torso/ArmR/H0", "Body/Torso/ArmR/H1"] %EXTRA%}],
  "children": [{"name": "Body", "children": [{"name": "Torso", "components": [{"type": "MeshRenderer", "mesh": "box"}],
    "children": [
      {"name": "Head", "components": [{"type": "MeshRenderer", "mesh": "sphere"}],
       "children": [{"name": "Hat", "components": [{"type": "MeshRenderer", "mesh": "box"}],
                     "children": [{"name": "Feather", "components": [{"type": "MeshRenderer", "mesh": "box"}]}]}]},
      {"name": "Pack", "components": [{"type": "MeshRenderer", "mesh": "box"}]},
      {"name": "ArmR", "children": [
        {"name": "H0", "components": [{"type": "MeshRenderer", "mesh": "box"}]},
        {"name": "H1", "components": [{"type": "MeshRenderer", "mesh": "box"}]}]}]}]}]})";

// Each search starts again from the beginning of the string, so the key must not be empty and v
// must not contain it, or the loop would not end.
std::string Fill(std::string s, const std::string& key, const std::string& v) {
  for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), v);
  return s;
}
}  // namespace

CharacterWorld::CharacterWorld()
    : tw_({}, [](eng::World& w) {
        eng::AddModules(w, {}, {"hs_game_world"});
      }) {
  skinMat = MaterialOf("Skin");
  partMat = MaterialOf("Part");
  hammerMat = MaterialOf("Hammer");
  transparentMat = MaterialOf("SeeThrough");
  transparentMat->renderMode = eng::RenderMode::Fade;
  transparentMat->color.a = 0.4f;

  // The catalogue, with its loading switched off: the tests give it its object table.
  auto* data = world().CreateGameObject("Data");
  data->SetActive(false);
  catalogue_ = data->AddComponent<StaticDataManagerTolvik>();
  // Disabled while its object is still inactive, so the component is not active and enabled at the
  // same moment during this set-up.
  catalogue_->set_enabled(false);
  data->SetActive(true);
  auto objects = std::make_shared<ObjectDatabaseTolvik>();
  for (int i = 0; i < 4; ++i) {
    StaticObjectDataTolvik row;
    row.Name = "Object " + std::to_string(i);
    // Kind 3 is the still model registered below, so a row's PoolId leads to a
    // StaticModelControllerTolvik.
    row.PoolId = 3;
    objects->Data.push_back(row);
  }
  catalogue_->ObjectData = objects;

  std::string hider = Fill(Fill(Fill(kAnimModel, "%NAME%", "HiderModel"), "%CTRL%", "Animations/Hider"), "%TYPE%",
                           "HiderAnimModelControllerTolvik");
  // The placeholder follows the hammerObject array with no comma, so an empty fill leaves valid
  // JSON; extra fields would have to bring their own leading comma.
  hider = Fill(hider, "%EXTRA%", "");
  std::string seeker = Fill(Fill(Fill(kAnimModel, "%NAME%", "SeekerModel"), "%CTRL%", "Animations/Seeker"), "%TYPE%",
                            "SeekerAnimModelControllerTolvik");
  seeker = Fill(seeker, "%EXTRA%", "");
  // The index is the pool kind, so 15 entries are needed to reach kind 14. Kinds not assigned
  // below keep a default setting.
  std::vector<PoolObjectSetting> kinds(15);
  kinds[3] = {PrefabOf("Still", R"({"name": "Still", "components": [{"type": "MeshRenderer"}, {"type": "StaticModelControllerTolvik"}]})"), 1};
  kinds[4] = {PrefabOf("Hider", hider), 2};
  kinds[8] = {PrefabOf("Seeker", seeker), 1};
  // The recycle time of 0.4 s is what lets the after-image test find the shadow switched off after
  // 0.5 s.
  kinds[14] = {PrefabOf("Shadow", R"({"name": "Shadow", "components": [{"type": "MeshRenderer"},
      {"type": "ShadowObjectControllerTolvik", "recycleTime": 0.4}]})"), 1};

  auto* poolGo = world().CreateGameObject("Pool");
  poolGo->SetActive(false);
  pool_ = poolGo->AddComponent<PoolManagerTolvik>();
  // Assigned while the pool's object is inactive, so the kinds are in place before the pool goes
  // active.
  pool_->poolObjectPrefabs = kinds;
  poolGo->SetActive(true);
  // A constructor cannot use the ASSERT macros because they return, so a pool that is not ready is
  // recorded as a failure and construction still completes.
  EXPECT_TRUE(tw_.StepUntil([this] { return pool_->IsPrepared(); }, 2));
}

CharacterWorld::~CharacterWorld() = default;

HiderAnimModelControllerTolvik* CharacterWorld::HiderModel() {
  auto* m = pool_->GetPoolObject<HiderAnimModelControllerTolvik>(4);
  // The rig's JSON has no see-through material, so it is set on each model handed out, reused ones
  // included. A null from the pool is passed on to the caller.
  if (m) m->transparentMat = transparentMat;
  return m;
}

SeekerAnimModelControllerTolvik* CharacterWorld::SeekerModel() {
  return pool_->GetPoolObject<SeekerAnimModelControllerTolvik>(8);
}

RoomControllerTolvik* CharacterWorld::Room(const std::string& name, eng::Vector3 pos) {
  auto* go = world().CreateGameObject(name);
  go->SetLayer(7);
  go->transform()->SetPosition(pos);
  return go->AddComponent<RoomControllerTolvik>();
}

// MakeBot calls this after adding the bot component. It lives outside the template because it
// needs the full component types, which the header only forward declares.
void CharacterWorld::WireBot(BaseBotControllerTolvik* bot) {
  eng::World& w = world();
  eng::Transform* root = bot->transform();
  bot->moveController = bot->gameObject()->AddComponent<BotMoveControllerTolvik>();
  bot->modelParent = w.CreateGameObject("Model", root)->transform();
  bot->playerName = w.CreateGameObject("Name", root)->AddComponent<eng::TextMesh>();
  auto* bubble = w.CreateGameObject("Bubble", root);
  bot->textBox = bubble->transform();
  // The text hangs under the bubble, so it moves and is switched on or off together with textBox.
  bot->commentText = w.CreateGameObject("Comment", bubble->transform())->AddComponent<eng::TextMesh>();
  // Only the pointer is stored: the model is neither placed under modelParent nor dressed here, so
  // a test that needs that has to do it.
  bot->animModelController = HiderModel();
}

}  // namespace chartest
