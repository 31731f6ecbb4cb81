#pragma once
// The coin counter: shows the profile's coins as a plain number once the profile has loaded,
// and every amount the profile's OnNumCoinChange announces after that. Rewards booked with
// UpdateCoinNum reach it when a fly-in lands (CurrencyGetEffectControllerTolvik).
#include "engine/core/Object.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class Text;
}

class CoinBarControllerTolvik : public API::UI::BaseUIComp {
 public:
  eng::Ref<eng::Text> coinText;  // "coinText"; default: the first text under the bar

  void UpdateCoinText(int numCoin);
  void WriteAmount(int n) { UpdateCoinText(n); }

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;
};
