#pragma once
// The floating move pad: a finger put down anywhere in the area brings the ring and the
// knob under it; dragging moves the knob, held inside the ring, and the output is the unit
// vector from where the finger went down to where it is (zero at the start and when it
// lifts). How far the knob is pushed does not matter, only the direction. While no finger
// is on the pad, the optional `rest` picture shows faintly where the pad waits.
#include "game/input/BaseInputTolvik.h"

class TouchPadTolvik : public BaseInputTolvik {
 public:
  static constexpr float DeadLength = 0.00001f;

  eng::RectTransform* pad = nullptr;    // the ring
  eng::RectTransform* thumb = nullptr;  // the knob
  float maxRadius = 0;                  // knob travel, local units: half the ring's width
  eng::RectTransform* rest = nullptr;   // the faint idle pad (optional)

  void OnBeginTouch(eng::Vector2 pos) override;
  void OnDrag(eng::Vector2 pos) override;
  void OnStationary(eng::Vector2 pos) override;
  void OnEndTouch() override;

  // Fields: "pad", "thumb" (object paths, required), "rest" (optional), and the base's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Start() override;

 private:
  // Puts `child`'s pivot at the point p local to `rect`.
  void PlaceAt(eng::RectTransform* child, eng::Vector2 p) const;
  void ShowPad(bool on);
  static eng::Vector2 Direction(eng::Vector2 d);
};
