#pragma once
// One prize of the prize popup: its picture, and its amount for coins and gems. Skins and
// hammers hide the amount and show their name instead (when the template has a name label).
#include "engine/core/Object.h"
#include "game/data/PrizeDataTolvik.h"
#include "game/ui/framework/BaseUIComp.h"
#include "game/ui/results/PrizeIcon.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class PrizeItemControllerTolvik : public API::UI::BaseUIComp {
 public:
  eng::Ref<eng::Image> iconItem;  // "iconItem"
  eng::Ref<eng::Text> numItem;    // "numItem": the amount of a coin or gem prize
  eng::Ref<eng::Text> nameItem;   // "nameItem" (optional): the name of a skin or hammer
  PrizeIconStyle iconStyle;       // "maxIconSize", the stand-in icons (PrizeIcon.h)

  void Setup(const PrizeDataTolvik& data);

  // Fields: "iconItem", "numItem", "nameItem" (object paths), plus PrizeIconStyle's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
