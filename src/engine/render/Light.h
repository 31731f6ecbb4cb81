#pragma once
// The directional light (sun): it shines along its transform's forward.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Light : public Behaviour {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;

  Vector3 direction() const;

  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

}  // namespace eng
