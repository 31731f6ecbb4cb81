#pragma once
// The guide arrow of a hider player: lying flat at the player's feet, it points along the
// navigation path toward the nearest collectible item or, once the items are all
// collected, the nearest open gate. It shows nothing new while there is no target or no
// path with two corners.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/nav/Navigation.h"

class CollectItemControllerTolvik;

class PlayerArrowControllerTolvik : public eng::Behaviour {
 public:
  // How far ahead of the player the arrow lies, and how high.
  static constexpr float Distance = 6.0f;
  static constexpr float Height = 0.5f;
  // The path is asked again once the player is this far from where it was last asked, or
  // this long after.
  static constexpr float RepathDistance = 0.25f;
  static constexpr float RepathSeconds = 0.25f;

  eng::Transform* playerTrans = nullptr;
  eng::Transform* curTrans = nullptr;
  bool isSetup = false;
  CollectItemControllerTolvik* targetItem = nullptr;
  eng::NavMeshPath path;

  void Setup(eng::Transform* player);
  void TurnOff();
  // Instance id of the item pointed at, or -1.
  int GetTargetItemId() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool hasPath_ = false;
  eng::Vector3 pathFrom_, pathTarget_;
  double pathTime_ = 0;
};
