#pragma once
// The object pool: for each pool kind (its position in poolObjectPrefabs is its id), every
// instance ever made from that kind's template, in creation order. Instances are made up
// front, one kind per frame, lent out on request and taken back, never destroyed. After
// the kinds, the meshes and materials of the catalogue's objects, skins and items are
// read, a few rows a frame.
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/data/FixedPoolIds.h"
#include "game/match/PoolObjectSetting.h"
#include "game/match/PoolableObjectControllerTolvik.h"

class PoolManagerTolvik : public eng::Behaviour {
 public:
  static inline PoolManagerTolvik* Ins = nullptr;

  // Pool ids the code names directly (FixedPoolIds.h); the catalogue names the others
  // through PoolId.
  static constexpr int HiderBotPoolId = FixedPoolIds::HiderBot;
  static constexpr int SeekerBotPoolId = FixedPoolIds::SeekerBot;
  static constexpr int RoomObjectPoolId = FixedPoolIds::RoomObject;
  static constexpr int ShadowPoolId = FixedPoolIds::Shadow;
  static constexpr int PowerUpPoolId = FixedPoolIds::PowerUp;
  static constexpr int PickupEffectPoolId = FixedPoolIds::PickupEffect;
  static constexpr int CollectItemPoolId = FixedPoolIds::CollectItem;
  static constexpr int GatePoolId = FixedPoolIds::Gate;

  std::vector<PoolObjectSetting> poolObjectPrefabs;
  std::vector<std::vector<PoolableObjectControllerTolvik*>> objectsPool;

  // An active instance of kind `id`: the first idle one in creation order, or a new one
  // made under the pool manager. The caller places and sets it up. Null (with an error in
  // the log) for an id without a template or a kind not prepared yet.
  PoolableObjectControllerTolvik* GetPoolObject(int id);
  template <class T>
  T* GetPoolObject(int id) {
    return dynamic_cast<T*>(GetPoolObject(id));
  }
  // Turns off every instance, kind by kind in id order, each in creation order.
  void RecycleAll();
  // True once every kind has been pre-created.
  bool IsPrepared() const { return objectsPool.size() == poolObjectPrefabs.size(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // "poolObjectPrefabs": [ { "Prefab": "Prefabs/Pool/HiderBot", "InitNum": 5 } | null, … ]
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  // Catalogue rows whose meshes and materials are read in one frame after the pools.
  static constexpr size_t kRowsPreloadedPerFrame = 6;
  eng::Routine PreparePool();
  PoolableObjectControllerTolvik* CreateInstance(int id);
};
