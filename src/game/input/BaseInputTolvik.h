#pragma once
// One screen area of the match controls (on a UI rectangle): it takes the touches that
// UserInputTolvik hands it and publishes one vector per event. Positions given to the
// handlers are screen pixels (origin bottom left); the inputs work in points local to
// `rect` (canvas units relative to its pivot).
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class RectTransform;
}

class BaseInputTolvik : public eng::Behaviour {
 public:
  // The input's output (one subscriber).
  std::function<void(eng::Vector2)> OnUpdateVector;
  // The area a touch may start in, and the space of local points (default: own rect).
  eng::RectTransform* rect = nullptr;
  eng::Vector2 prePos;

  virtual void OnBeginTouch(eng::Vector2 /*pos*/) {}
  virtual void OnDrag(eng::Vector2 /*pos*/) {}
  virtual void OnStationary(eng::Vector2 /*pos*/) {}
  virtual void OnEndTouch() {}

  // Whether the screen point lies inside `rect`.
  bool CheckTouchRect(eng::Vector2 pos) const;

  // Fields: "rect" (object path; default this object).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Awake() override;
  // The screen point in `rect`'s local space.
  eng::Vector2 LocalPoint(eng::Vector2 screen) const;
  void Output(eng::Vector2 v) {
    if (OnUpdateVector) OnUpdateVector(v);
  }
};
