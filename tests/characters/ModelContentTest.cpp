// The authored models against the catalogue: every skin row finds a model of its form in
// the pool with the parts it names, every hammer fits every rack, every room object and
// collectible has a mesh and a material, and a dressed character stands at a sensible size.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/anim/AnimationModule.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenModule.h"
#include "game/api/LogEventManager.h"
#include "game/characters/BaseObjectControllerTolvik.h"
#include "game/characters/GameCharactersModule.h"
#include "game/characters/HiderAnimModelControllerTolvik.h"
#include "game/characters/SeekerAnimModelControllerTolvik.h"
#include "game/characters/StaticModelControllerTolvik.h"
#include "game/data/GameDataModule.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameMatchModule.h"
#include "game/match/PoolManagerTolvik.h"

namespace {

// Works on the real catalogue and the authored pool prefab. The constructor waits for both but
// ignores whether the wait succeeded, so each test first asserts that the data is loaded and the
// pool prepared.
class ModelContentTest : public ::testing::Test {
 protected:
  ModelContentTest()
      : tw_({}, [](eng::World& w) {
          eng::AddModules(w, {}, {"hs_game_world"});
        }) {
    auto* managers = tw_->CreateGameObject("Managers");
    managers->AddComponent<API::LogEvent::LogEventManager>();
    managers->AddComponent<StaticDataManagerTolvik>();
    pool_ = tw_->Instantiate("Prefabs/Managers/PoolManager", managers->transform())->GetComponent<PoolManagerTolvik>();
    // The null check on data() comes first because the static instance is read anew on each poll
    // and may not be set yet.
    tw_.StepUntil([this] { return data() && data()->IsDataLoaded && pool_->IsPrepared(); }, 20);
  }
  StaticDataManagerTolvik* data() { return StaticDataManagerTolvik::Ins; }
  eng::Resources& res() { return tw_->resources(); }

  // World-space height of what a model shows.
  static float ShownHeight(eng::GameObject* go) {
    // The limits start inverted so that the first visible box sets both. With nothing visible the
    // result is about -2e9, which fails the lower height limit instead of passing by chance.
    float lo = 1e9f, hi = -1e9f;
    for (auto* r : go->GetComponentsInChildren<eng::MeshRenderer>())
      if (r->enabled() && r->mesh) {
        eng::Bounds b = r->worldBounds();
        lo = std::min(lo, b.min().y);
        hi = std::max(hi, b.max().y);
      }
    return hi - lo;
  }

  eng::test::TestWorld tw_;
  // Points into the world owned by tw_, so it is valid only as long as that world is.
  PoolManagerTolvik* pool_ = nullptr;
};

TEST_F(ModelContentTest, EverySkinRowDressesAModelOfItsFormWithThePartsItNames) {
  ASSERT_TRUE(data() && data()->IsDataLoaded) << "catalogue";
  ASSERT_TRUE(pool_->IsPrepared());
  const auto& hammers = data()->HammerSkinData->Data;
  // An ASSERT in here leaves only the lambda, so one bad row does not stop the later rows from
  // being checked. That row's model is then not handed back, as TurnOffObject is the last step.
  auto check = [&](const AnimSkinDataTolvik& row, bool hider, size_t id) {
    SCOPED_TRACE((hider ? "hider skin " : "seeker skin ") + std::to_string(id) + " " + row.Name);
    // Requested through the shared base type so that a row pointing at the wrong form still yields
    // a model, and the casts below can report the mismatch.
    auto* model = pool_->GetPoolObject<AnimModelControllerTolvik>(row.PoolId);
    ASSERT_NE(model, nullptr);
    if (hider)
      EXPECT_NE(dynamic_cast<HiderAnimModelControllerTolvik*>(model), nullptr);
    else
      EXPECT_NE(dynamic_cast<SeekerAnimModelControllerTolvik*>(model), nullptr);
    ASSERT_NE(model->animator, nullptr);
    for (int part : row.TurnOnSkinObjects) {
      // The cast turns a negative index into a huge value, so this one comparison rejects both -1
      // and an index past the end.
      ASSERT_LT(static_cast<size_t>(part), model->skinObject.size());
      EXPECT_NE(model->skinObject[static_cast<size_t>(part)], nullptr);
    }
    // Checks the whole hammer table against this rack, not just the hammer worn below.
    for (const auto& h : hammers) EXPECT_LT(static_cast<size_t>(h.ObjectId), model->hammerObject.size()) << h.Name;
    ASSERT_FALSE(row.Materials.empty());
    auto mat = row.Materials[0].Get<eng::Material>(res());
    ASSERT_NE(mat, nullptr);
    EXPECT_NE(mat->baseMap, nullptr);  // the skin's palette, used by the see-through look and shadows
    // Spreads the hammers over the skins: with 3 hammers, skin 4 wears number 4 % 3 = 1. The
    // hammer table must not be empty, since its size is the divisor.
    model->Setup({row.Materials, row.TurnOnSkinObjects, hammers[id % hammers.size()].ObjectId});
    EXPECT_EQ(model->render->sharedMaterial(), mat);
    // At least one renderer per named part plus one for the hammer, so a row with two parts needs
    // three. More are allowed because a part can have renderers on its children.
    EXPECT_EQ(model->skinExtraObject.size() >= row.TurnOnSkinObjects.size() + 1, true);
    float h = ShownHeight(model->gameObject());
    EXPECT_GT(h, 1.2f);
    EXPECT_LT(h, 3.2f);
    // Handed back before the next row so that the pool can give the same model out again.
    model->TurnOffObject();
  };
  const auto& hiders = data()->HiderSkinData->Data;
  const auto& seekers = data()->SeekerSkinData->Data;
  for (size_t i = 0; i < hiders.size(); ++i) check(hiders[i], true, i);
  for (size_t i = 0; i < seekers.size(); ++i) check(seekers[i], false, i);
}

// Resolves each row's assets first, then dresses a pooled room object with the row. Collectibles
// are only resolved, without building an object for them.
TEST_F(ModelContentTest, EveryRoomObjectAndCollectibleHasItsMeshAndMaterial) {
  ASSERT_TRUE(data() && data()->IsDataLoaded);
  const auto& objects = data()->ObjectData->Data;
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(objects[i].Name);
    auto mesh = objects[i].Mesh.Get<eng::Mesh>(res());
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->triangles.size(), 12u);
    EXPECT_NEAR(mesh->bounds().min().y, 0.0f, 0.05f);  // stands on the floor
    for (auto& m : objects[i].Materials) EXPECT_NE(m.Get<eng::Material>(res()), nullptr);
    // A room object from the pool wears it, and its hit box takes the object's shape.
    auto* ob = pool_->GetPoolObject<BaseObjectControllerTolvik>(PoolManagerTolvik::RoomObjectPoolId);
    ASSERT_NE(ob, nullptr);
    // Setup takes the row's index in ObjectData, which is why the mesh expected below is the one
    // resolved from objects[i].
    ob->Setup(static_cast<int>(i), {0, 0, 0}, nullptr, {});
    ASSERT_NE(ob->objectModelController, nullptr);
    EXPECT_EQ(ob->objectModelController->meshFilter->mesh, mesh);
    auto* box = ob->GetComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // Compared exactly, without a tolerance, because the box is expected to take the mesh's own
    // bounds.
    EXPECT_EQ(box->size(), mesh->bounds().size());
    EXPECT_EQ(ob->gameObject()->layer(), tw_->layers().NameToLayer("HitObject"));
    // If the same object comes out for the next row, that pass also shows that Setup replaces the
    // previous mesh and box size.
    ob->TurnOffObject();
  }
  for (auto& item : data()->CollectItemData->Data) {
    SCOPED_TRACE(item.ItemName);
    EXPECT_NE(item.ItemMesh.Get<eng::Mesh>(res()), nullptr);
    EXPECT_NE(item.ItemMaterial.Get<eng::Material>(res()), nullptr);
  }
}

}  // namespace
