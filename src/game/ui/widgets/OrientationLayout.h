#pragma once
// A template piece that is laid out differently on a portrait screen: while the screen is
// taller than wide it takes its portrait scale, anchored position, size and (for a grid)
// column count, and goes back to its authored values in landscape. The check runs every frame, so
// a rotation re-lays it out.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class OrientationLayout : public eng::Behaviour {
 public:
  float portraitScale = 1;
  std::optional<eng::Vector2> portraitPosition;
  std::optional<eng::Vector2> portraitSize;
  int portraitColumns = 0;  // 0: the grid keeps its authored count

  // Fields: "portraitScale", "portraitPosition" [x, y], "portraitSize" [w, h], "portraitColumns".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Awake() override;
  void LateUpdate() override;
  void Apply(bool portrait);

 private:
  eng::Vector3 landscapeScale_{1, 1, 1};
  eng::Vector2 landscapePosition_{0, 0};
  eng::Vector2 landscapeSize_{0, 0};
  int landscapeColumns_ = 0;
  std::optional<bool> applied_;
};
