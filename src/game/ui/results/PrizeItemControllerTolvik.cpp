/*
 * Fills one prize entry: the icon goes through iconStyle, and the prize's Value string goes to
 * either the amount label or the name label. Setup sets the visibility of both labels on each
 * call, so an entry can be reused for another kind of prize.
 */
#include "game/ui/results/PrizeItemControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void PrizeItemControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("iconItem")) iconItem = ctx.ResolveComponent<eng::Image>(f["iconItem"]);
  if (f.Has("numItem")) numItem = ctx.ResolveComponent<eng::Text>(f["numItem"]);
  if (f.Has("nameItem")) nameItem = ctx.ResolveComponent<eng::Text>(f["nameItem"]);
  iconStyle.Read(f);
}

void PrizeItemControllerTolvik::Setup(const PrizeDataTolvik& data) {
  if (eng::Image* icon = iconItem.get()) iconStyle.Apply(*icon, data, world());
  // Value is shown as it stands in both cases; the type alone decides which label gets it.
  const bool isAmount = data.Type == PrizeTypeTolvik::Coin || data.Type == PrizeTypeTolvik::Gem;
  if (eng::Text* num = numItem.get()) {
    num->gameObject()->SetActive(isAmount);
    if (isAmount) num->SetText(data.Value);
  }
  if (eng::Text* name = nameItem.get()) {
    name->gameObject()->SetActive(!isAmount);
    if (!isAmount) name->SetText(data.Value);
  }
}
