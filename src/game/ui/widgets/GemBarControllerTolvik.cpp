/*
 * Hands the shared currency_bar code the gem text, the gem getter and the gem change event, so
 * only what differs between counters stands here.
 */
#include "game/ui/widgets/GemBarControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Text.h"
#include "game/ui/widgets/CurrencyBar.h"

void GemBarControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("gemText")) gemText = ctx.ResolveComponent<eng::Text>(f["gemText"]);
}

void GemBarControllerTolvik::UpdateGemText(int numGem) { currency_bar::Write(gemText.get(), numGem); }

void GemBarControllerTolvik::Start() {
  // Settled before Follow starts; a text named in the template wins over the search.
  if (!gemText) gemText = gameObject()->GetComponentInChildren<eng::Text>(true);
  StartCoroutine(currency_bar::Follow(this, &DynamicDataManagerTolvik::NumGem, &DynamicDataManagerTolvik::OnNumGemChange));
}
