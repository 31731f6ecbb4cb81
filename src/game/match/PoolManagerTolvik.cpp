/*
 * Fills the pools at start-up in a coroutine and serves requests from them. PreparePool appends
 * one list per entry of poolObjectPrefabs, so a position in objectsPool is the pool id, and that
 * correspondence has to hold for every lookup. GetPoolObject searches the list of its id and falls
 * back on CreateInstance, which PreparePool also uses. Whether an instance is lent out is recorded
 * nowhere but in its active flag.
 */
#include "game/match/PoolManagerTolvik.h"

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/data/ObjectDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"

void PoolManagerTolvik::Awake() { Ins = this; }

void PoolManagerTolvik::OnDestroy() {
  // A newer manager may have replaced Ins in its own Awake; that one must stay reachable.
  if (Ins == this) Ins = nullptr;
}

void PoolManagerTolvik::Start() { StartCoroutine(PreparePool()); }

eng::Routine PoolManagerTolvik::PreparePool() {
  co_await eng::WaitForFrame();
  for (size_t id = 0; id < poolObjectPrefabs.size(); ++id) {
    std::vector<PoolableObjectControllerTolvik*> list;
    for (int i = 0; i < poolObjectPrefabs[id].InitNum; ++i) {
      PoolableObjectControllerTolvik* obj = CreateInstance(static_cast<int>(id));
      // A kind without a usable template fails the same way each time, so the first failure ends
      // its loop.
      if (!obj) break;
      obj->TurnOffObject();
      list.push_back(obj);
    }
    // Pushed even when empty: skipping a kind without a template would shift the ids of all the
    // kinds after it.
    objectsPool.push_back(std::move(list));
    co_await eng::WaitForFrame();
  }
  // What a match shows at random is read here, a few rows a frame behind the menus, not
  // inside the match frame where it first appears: every catalogue object (a hider may take
  // the shape of any, most of which no room on the map shows), every character skin (the
  // bots draw theirs) and every collectible item.
  eng::Resources& res = world().resources();
  // Without both loaders there is nothing to read the rows with, and the pools are complete by
  // now.
  if (!res.HasLoader<eng::Mesh>() || !res.HasLoader<eng::Material>()) co_return;
  auto* data = StaticDataManagerTolvik::Ins;
  if (!data) co_return;
  std::vector<std::function<void()>> rows;
  auto materials = [&res](const ObjectDataTolvik& row) {
    for (const AssetRef& m : row.Materials) m.Get<eng::Material>(res);
  };
  // The reads are queued as closures and run over several frames. Each holds its row by reference,
  // so the catalogue rows must stay in place until the queue is done.
  if (auto objects = data->ObjectData)
    for (const StaticObjectDataTolvik& row : objects->Data)
      rows.push_back([objects, &row, &res, materials] {
        row.Mesh.Get<eng::Mesh>(res);
        materials(row);
      });
  if (auto skins = data->HiderSkinData)
    for (const auto& row : skins->Data) rows.push_back([skins, &row, materials] { materials(row); });
  if (auto skins = data->SeekerSkinData)
    for (const auto& row : skins->Data) rows.push_back([skins, &row, materials] { materials(row); });
  if (auto items = data->CollectItemData)
    for (const CollectItemDataTolvik& row : items->Data)
      rows.push_back([items, &row, &res] {
        row.ItemMesh.Get<eng::Mesh>(res);
        row.ItemMaterial.Get<eng::Material>(res);
      });
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i]();
    // Pauses after rows 5, 11, 17 and so on: 14 rows run as 6, 6 and 2.
    if (i % kRowsPreloadedPerFrame == kRowsPreloadedPerFrame - 1) co_await eng::WaitForFrame();
  }
}

PoolableObjectControllerTolvik* PoolManagerTolvik::CreateInstance(int id) {
  const PoolObjectSetting& s = poolObjectPrefabs[static_cast<size_t>(id)];
  // No log entry here, because an id without a template is allowed; GetPoolObject reports it if
  // someone asks for that id.
  if (!s.Prefab) return nullptr;
  eng::GameObject* go = world().Instantiate(*s.Prefab, transform());
  if (!go) return nullptr;
  auto* obj = go->GetComponent<PoolableObjectControllerTolvik>();
  if (!obj) {
    world().log().Error("PoolManager: template of pool " + std::to_string(id) + " (" + s.Prefab->path +
                        ") has no pooled component on its root");
    // Otherwise the rejected copy would remain under the manager with no list holding it.
    world().DestroyImmediate(go);
    return nullptr;
  }
  return obj;
}

PoolableObjectControllerTolvik* PoolManagerTolvik::GetPoolObject(int id) {
  // The bound is the number of lists prepared so far. While PreparePool has finished three kinds,
  // ids 0 to 2 are served and id 3 is refused, even if it has a template.
  if (id < 0 || static_cast<size_t>(id) >= objectsPool.size()) {
    world().log().Error("PoolManager: pool " + std::to_string(id) + " is not prepared");
    return nullptr;
  }
  auto& list = objectsPool[static_cast<size_t>(id)];
  for (PoolableObjectControllerTolvik* obj : list) {
    if (!obj->gameObject()->activeSelf()) {
      // Activated before it is returned, so the next request cannot pick the same instance.
      obj->gameObject()->SetActive(true);
      return obj;
    }
  }
  PoolableObjectControllerTolvik* obj = CreateInstance(id);
  if (!obj) {
    world().log().Error("PoolManager: pool " + std::to_string(id) + " has no usable template");
    return nullptr;
  }
  obj->gameObject()->SetActive(true);
  // The extra instance joins the list for good, so a pool grows to its highest simultaneous demand
  // and later requests reuse it.
  list.push_back(obj);
  return obj;
}

void PoolManagerTolvik::RecycleAll() {
  // Index loops: turning an object off may hand out or return other pooled objects.
  for (size_t k = 0; k < objectsPool.size(); ++k)
    for (size_t i = 0; i < objectsPool[k].size(); ++i) objectsPool[k][i]->TurnOffObject();
}

void PoolManagerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  eng::JsonNode list = f["poolObjectPrefabs"];
  if (list.IsMissing()) return;
  if (!list.IsArray()) list.Fail("an array of pool settings");
  poolObjectPrefabs.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    eng::JsonNode e = list[i];
    PoolObjectSetting s;
    // A null entry still adds a default setting below, which keeps the ids of the later entries
    // equal to their positions in the array.
    if (!e.IsNull()) {
      if (!e.IsObject()) e.Fail("a pool setting object or null");
      s.InitNum = e.GetInt("InitNum", 0);
      if (s.InitNum < 0) e["InitNum"].Fail("a count of zero or more");
      std::string path = e.GetString("Prefab", "");
      if (!path.empty()) {
        s.Prefab = ctx.world().LoadPrefab(path);
        if (!s.Prefab) e["Prefab"].Fail("a prefab resource path");
      }
    }
    poolObjectPrefabs.push_back(std::move(s));
  }
}
