#pragma once
// Fades and locks a whole subtree: its alpha multiplies every graphic below it; with
// interactable off the controls below ignore input; with blocksRaycasts off touches pass
// through everything below it.
#include "engine/core/Behaviour.h"

namespace eng {

class CanvasGroup : public Behaviour {
 public:
  // Every group is listed while it exists, so a control can tell at once when no group
  // anywhere locks input (the usual case) without walking its ancestors.
  CanvasGroup();
  ~CanvasGroup() override;

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Fields: "alpha", "interactable", "blocksRaycasts".
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

// Whether the controls on `go` take input: every enclosing group that is on is
// interactable (each object's first group counts).
bool GroupsAllowInteraction(const GameObject* go);

}  // namespace eng
