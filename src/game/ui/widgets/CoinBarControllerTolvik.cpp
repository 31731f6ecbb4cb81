/*
 * Binds the shared currency counter logic to the profile's coin amount and its change event, and
 * writes each number into the bar's text.
 */
#include "game/ui/widgets/CoinBarControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Text.h"
#include "game/ui/widgets/CurrencyBar.h"

void CoinBarControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("coinText")) coinText = ctx.ResolveComponent<eng::Text>(f["coinText"]);
}

void CoinBarControllerTolvik::UpdateCoinText(int numCoin) { currency_bar::Write(coinText.get(), numCoin); }

void CoinBarControllerTolvik::Start() {
  // The lookup comes before Follow, so the first amount already has a text to go to.
  if (!coinText) coinText = gameObject()->GetComponentInChildren<eng::Text>(true);
  StartCoroutine(currency_bar::Follow(this, &DynamicDataManagerTolvik::NumCoin, &DynamicDataManagerTolvik::OnNumCoinChange));
}
