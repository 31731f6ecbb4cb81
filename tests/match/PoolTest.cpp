// The object pool: pre-creation one kind per frame, lending, growth, recycling, parking,
// auto-recycling and after-image set-up.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/Json.h"
#include "engine/core/Modules.h"
#include "engine/core/Prefab.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenModule.h"
#include "game/match/AutoRecycleObjectControllerTolvik.h"
#include "game/match/GameMatchModule.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/ShadowObjectControllerTolvik.h"

namespace {

// Builds a prefab in memory, with no content file behind it. The component text is pasted
// unchanged between the brackets of the JSON array, so it may hold several objects separated by
// commas, as the shadow test does. The name goes in unescaped and must not contain quotes.
std::shared_ptr<eng::Prefab> PrefabOf(const std::string& name, const std::string& componentJson) {
  auto p = std::make_shared<eng::Prefab>();
  p->path = "Test/" + name;
  p->doc = eng::JsonDocument::Parse(
      R"({"root": {"name": ")" + name + R"(", "components": [)" + componentJson + "]}}", p->path);
  return p;
}

// gtest constructs a new fixture for each test, so every test has its own world and clock, and
// time passes only when the test steps it.
class PoolTest : public ::testing::Test {
 protected:
  PoolTest()
      : tw_({}, [](eng::World& w) {
          eng::AddModules(w, {}, {"hs_game_world"});
        }) {}

  // A pool manager with the given kinds; preparation starts on its first frame.
  PoolManagerTolvik* MakePool(std::vector<PoolObjectSetting> kinds) {
    auto* go = tw_->CreateGameObject("Pool");
    // The object stays off until its kinds are assigned, so the pool cannot begin preparing from
    // an empty list.
    go->SetActive(false);
    auto* pool = go->AddComponent<PoolManagerTolvik>();
    pool->poolObjectPrefabs = std::move(kinds);
    go->SetActive(true);
    return pool;
  }
  // Steps until every kind is prepared.
  void Prepare(PoolManagerTolvik* pool) { ASSERT_TRUE(tw_.StepUntil([pool] { return pool->IsPrepared(); }, 2)); }

  // The dot reaches the stepping helpers, the arrow reaches the world that is being stepped.
  eng::test::TestWorld tw_;
};

TEST_F(PoolTest, PreparesOneKindPerFrameAfterOneFrameAndParksEveryInstance) {
  auto plain = PrefabOf("Plain", R"({"type": "PoolableObjectControllerTolvik"})");
  // The middle kind has no template but still takes a slot, so the kind after it keeps id 2, its
  // index in the settings.
  auto* pool = MakePool({{plain, 2}, {nullptr, 0}, {plain, 3}});
  EXPECT_EQ(PoolManagerTolvik::Ins, pool);
  std::vector<size_t> sizes;
  for (int i = 0; i < 6; ++i) {
    tw_.Step();
    // Read after each step. The growth from 1 to 2 is the kind without a template, which uses up a
    // frame like the others; once all three are in, the size stays at 3.
    sizes.push_back(pool->objectsPool.size());
  }
  // Frame 1: Start, frame 2 waits one frame, then one kind per frame.
  EXPECT_EQ(sizes, (std::vector<size_t>{0, 1, 2, 3, 3, 3}));
  ASSERT_EQ(pool->objectsPool[0].size(), 2u);
  EXPECT_TRUE(pool->objectsPool[1].empty());
  ASSERT_EQ(pool->objectsPool[2].size(), 3u);
  for (auto& kind : pool->objectsPool)
    for (auto* obj : kind) {
      EXPECT_FALSE(obj->gameObject()->activeSelf());
      EXPECT_EQ(obj->transform()->parent(), pool->transform());
      EXPECT_EQ(obj->transform()->localPosition(), eng::Vector3::zero());
    }
}

TEST_F(PoolTest, LendsIdleInstancesInCreationOrderGrowsAndStartsOverAfterRecycleAll) {
  auto plain = PrefabOf("Plain", R"({"type": "PoolableObjectControllerTolvik"})");
  auto* pool = MakePool({{plain, 2}, {plain, 1}});
  Prepare(pool);
  // Remembered before any loan, so that the order of lending can be compared with the order of
  // creation.
  auto first = pool->objectsPool[0][0], second = pool->objectsPool[0][1];

  auto* a = pool->GetPoolObject(0);
  auto* b = pool->GetPoolObject(0);
  // Both prepared instances are out by now, so this third request makes the pool create another
  // and append it to the kind's list, which goes from 2 to 3.
  auto* c = pool->GetPoolObject(0);
  EXPECT_EQ(a, first);
  EXPECT_EQ(b, second);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, first);
  EXPECT_NE(c, second);
  EXPECT_EQ(pool->objectsPool[0].size(), 3u);
  EXPECT_EQ(pool->objectsPool[0][2], c);
  EXPECT_EQ(c->transform()->parent(), pool->transform());
  for (auto* o : {a, b, c}) EXPECT_TRUE(o->gameObject()->activeInHierarchy());

  // Lent out, placed somewhere else by the caller.
  auto* elsewhere = tw_->CreateGameObject("Room");
  // Only b leaves the pool's hierarchy; a and c stay under it. Recycling must therefore restore
  // the parent as well as the position, and must reach the instance added by growth too.
  b->transform()->SetParent(elsewhere->transform());
  b->transform()->SetPosition({4, 0, 2});
  pool->RecycleAll();
  for (auto* o : pool->objectsPool[0]) {
    EXPECT_FALSE(o->gameObject()->activeSelf());
    EXPECT_EQ(o->transform()->parent(), pool->transform());
    EXPECT_EQ(o->transform()->localPosition(), eng::Vector3::zero());
  }
  // All three are idle again and the list kept its order, so the search from the front finds the
  // first one.
  EXPECT_EQ(pool->GetPoolObject(0), first);
  // Another kind keeps its own list.
  EXPECT_EQ(pool->GetPoolObject(1), pool->objectsPool[1][0]);
}

TEST_F(PoolTest, TurningOffAnIdleInstanceLeavesItWhereItIs) {
  auto plain = PrefabOf("Plain", R"({"type": "PoolableObjectControllerTolvik"})");
  auto* pool = MakePool({{plain, 1}});
  Prepare(pool);
  auto* obj = pool->objectsPool[0][0];
  auto* shelf = tw_->CreateGameObject("Shelf");
  obj->transform()->SetParent(shelf->transform(), false);
  obj->transform()->SetLocalPosition({1, 2, 3});
  // The instance was never lent and is already inactive, so turning it off must not park it again:
  // parent and position stay as set above.
  obj->TurnOffObject();
  EXPECT_EQ(obj->transform()->parent(), shelf->transform());
  EXPECT_EQ(obj->transform()->localPosition(), (eng::Vector3{1, 2, 3}));
}

TEST_F(PoolTest, UnknownOrUnpreparedKindGivesNothing) {
  auto plain = PrefabOf("Plain", R"({"type": "PoolableObjectControllerTolvik"})");
  auto* pool = MakePool({{plain, 1}, {nullptr, 0}});
  EXPECT_EQ(pool->GetPoolObject(0), nullptr);  // not prepared yet
  Prepare(pool);
  EXPECT_EQ(pool->GetPoolObject(1), nullptr);  // an id without a template
  // With two kinds the valid ids are 0 and 1. An id past the end or below zero yields null instead
  // of indexing the list.
  EXPECT_EQ(pool->GetPoolObject(7), nullptr);
  EXPECT_EQ(pool->GetPoolObject(-1), nullptr);
}

TEST_F(PoolTest, AutoRecycleTurnsOffRecycleTimeAfterEachLoan) {
  auto timed = PrefabOf("Burst", R"({"type": "AutoRecycleObjectControllerTolvik", "recycleTime": 3})");
  auto* pool = MakePool({{timed, 1}});
  Prepare(pool);
  auto* obj = pool->GetPoolObject(0);
  double lentAt = tw_->time().time;
  // The limit of 5 s only ends the wait if recycling never happens; the 3 s themselves are checked
  // next, give or take a thirtieth of a second, because turning off falls on a frame.
  ASSERT_TRUE(tw_.StepUntil([&] { return !obj->gameObject()->activeSelf(); }, 5));
  EXPECT_NEAR(tw_->time().time - lentAt, 3.0, 1.0 / 30.0);
  EXPECT_EQ(obj->transform()->parent(), pool->transform());

  // Turned off early and lent again: the first loan's timer does not cut the second short.
  ASSERT_EQ(pool->GetPoolObject(0), obj);
  tw_.StepSeconds(2.0);
  obj->TurnOffObject();
  ASSERT_EQ(pool->GetPoolObject(0), obj);
  double second = tw_->time().time;
  // Counted from this second round's first loan, the early return comes at 2 s and a leftover
  // timer would fire at 3 s, one second into the new loan. Looking 2 s into the new loan would
  // reveal it.
  tw_.StepSeconds(2.0);
  EXPECT_TRUE(obj->gameObject()->activeSelf());
  ASSERT_TRUE(tw_.StepUntil([&] { return !obj->gameObject()->activeSelf(); }, 5));
  EXPECT_NEAR(tw_->time().time - second, 3.0, 1.0 / 30.0);
}

TEST_F(PoolTest, AutoRecycleRunsOnScaledTime) {
  auto timed = PrefabOf("Burst", R"({"type": "AutoRecycleObjectControllerTolvik", "recycleTime": 1})");
  auto* pool = MakePool({{timed, 1}});
  Prepare(pool);
  auto* obj = pool->GetPoolObject(0);
  tw_->time().timeScale = 0;
  // Twice the recycle time goes by in steps while scaled time stands still, so a timer on unscaled
  // time would already have fired.
  tw_.StepSeconds(2.0);
  EXPECT_TRUE(obj->gameObject()->activeSelf());
  tw_->time().timeScale = 1;
  // None of the 1 s was used up during the pause, so the whole of it has to run now.
  tw_.StepSeconds(1.1);
  EXPECT_FALSE(obj->gameObject()->activeSelf());
}

TEST_F(PoolTest, ShadowShowsTheMeshWithTheTextureAsBaseAndEmissionOnItsOwnMaterial) {
  // Two components in one string: the renderer comes first, then the shadow controller.
  auto shadowPrefab = PrefabOf("Shadow", R"({"type": "MeshRenderer"}, {"type": "ShadowObjectControllerTolvik", "recycleTime": 0.5})");
  auto* pool = MakePool({{shadowPrefab, 2}});
  Prepare(pool);
  auto* a = pool->GetPoolObject<ShadowObjectControllerTolvik>(0);
  auto* b = pool->GetPoolObject<ShadowObjectControllerTolvik>(0);
  // The test assigns neither mesh nor render, so the instance must have both by the time it is
  // lent. The assertion stops the test before any of these pointers is used.
  ASSERT_TRUE(a && b && a->mesh && a->render);
  auto mesh = eng::Primitives::Box();
  auto tex = std::make_shared<eng::Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  a->Setup(mesh, tex);
  // These compare pointers: the shadow shows the very mesh and texture it was given, not copies.
  EXPECT_EQ(a->mesh->mesh, mesh);
  EXPECT_EQ(a->render->sharedMaterial()->baseMap, tex);
  EXPECT_EQ(a->render->sharedMaterial()->emissionMap, tex);
  // The other shadow's material is untouched.
  EXPECT_NE(b->render->sharedMaterial()->baseMap, tex);
}

TEST_F(PoolTest, SettingsReadFromAScene) {
  auto doc = eng::JsonDocument::Parse(R"({"objects": [{"name": "Pool", "components": [
      {"type": "PoolManagerTolvik", "poolObjectPrefabs": [null, {"Prefab": "", "InitNum": 0}]}]}]})",
                                      "Test/Scene");
  eng::JsonNode comp = doc->root()["objects"][0]["components"][0];
  auto* go = tw_->CreateGameObject("Pool");
  // Left off for the whole test, since only the reading of settings is examined and no instances
  // are needed.
  go->SetActive(false);
  auto* pool = go->AddComponent<PoolManagerTolvik>();
  eng::LoadContext ctx(tw_.world(), {go}, true);
  pool->Deserialize(comp, ctx);
  // The null entry counts as well. Dropping it would shift the ids of the kinds behind it.
  EXPECT_EQ(pool->poolObjectPrefabs.size(), 2u);

  // Here the root itself plays the part of the component node, so it is passed on directly. A
  // prefab name that cannot be found must throw rather than leave a kind without a template.
  auto bad = eng::JsonDocument::Parse(R"({"poolObjectPrefabs": [{"Prefab": "Prefabs/NoSuchThing", "InitNum": 1}]})", "Test/Bad");
  EXPECT_THROW(pool->Deserialize(bad->root(), ctx), eng::ContentError);
}

}  // namespace
