#pragma once
// The camera drag area: each move of the finger publishes how far it went since the
// previous event, in local units; a finger held still or lifted publishes zero.
#include "game/input/BaseInputTolvik.h"

class RotateInputTolvik : public BaseInputTolvik {
 public:
  void OnBeginTouch(eng::Vector2 pos) override;
  void OnDrag(eng::Vector2 pos) override;
  void OnStationary(eng::Vector2 pos) override;
  void OnEndTouch() override;
};
