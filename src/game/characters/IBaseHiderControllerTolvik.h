#pragma once
// What the match, the pickups, the gates and the HUD ask of a hider (player or bot).
#include "game/characters/HiderFormTolvik.h"

class IBaseHiderControllerTolvik {
 public:
  virtual ~IBaseHiderControllerTolvik() = default;
  // Toggles the disguise (human <-> room object).
  virtual void Transform() = 0;
  // Reveals this hider with a marker (the seeker player's show-hider power-up).
  virtual void BoosterShow() = 0;
  // A power-up pickup touched this hider; true when taken.
  virtual bool CollectBoosterItem() = 0;
  // A collectible item touched this hider; true when taken.
  virtual bool CollectItem() = 0;
  // The gate is open: head for it.
  virtual void CanGoThroughGate() = 0;
  // This hider may go for collectible items.
  virtual void CanCollectItem() = 0;
  // The hunt has begun: the seekers are let loose. A hider bot settles its first stay;
  // the player has nothing to do.
  virtual void OnHuntStart() {}
  // This hider touched an open gate.
  virtual void GoThroughGate() = 0;
  virtual bool CanBoosterShow() const = 0;
  virtual HiderFormTolvik Form() const = 0;
  // Has no effect in either hider.
  virtual void SetForm(HiderFormTolvik form) = 0;
};
