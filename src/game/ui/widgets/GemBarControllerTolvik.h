#pragma once
// The gem counter: as the coin counter, for gems and OnNumGemChange.
#include "engine/core/Object.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class Text;
}

class GemBarControllerTolvik : public API::UI::BaseUIComp {
 public:
  eng::Ref<eng::Text> gemText;  // "gemText"; default: the first text under the bar

  void UpdateGemText(int numGem);
  void WriteAmount(int n) { UpdateGemText(n); }

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;
};
