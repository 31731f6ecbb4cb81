/*
 * Returns a lent object to its idle state under the pool manager.
 */
#include "game/match/PoolableObjectControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "game/match/PoolManagerTolvik.h"

void PoolableObjectControllerTolvik::TurnOffObject() {
  eng::GameObject* go = gameObject();
  if (!go->activeSelf()) return;
  go->SetActive(false);
  // During shutdown the manager may already be gone; the object then keeps its parent.
  if (PoolManagerTolvik::Ins) transform()->SetParent(PoolManagerTolvik::Ins->transform(), true);
  transform()->SetLocalPosition(eng::Vector3::zero());
}
