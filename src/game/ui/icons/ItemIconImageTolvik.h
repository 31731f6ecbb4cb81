#pragma once
// Puts an item's rendered icon on the Image of its object: a skin's or a hammer's, by
// catalogue position. Set it from code with Show (a result popup showing the prize) or
// author it on a template:
//   { "type": "ItemIconImageTolvik", "item": "Skin" | "Hammer", "id": 3 }
// The picture is applied when the object is enabled and on every Show; an id outside its
// table leaves the Image as it was.
#include "game/ui/framework/BaseUIComp.h"

class ItemIconImageTolvik : public API::UI::BaseUIComp {
 public:
  enum class Item { Skin, Hammer };
  Item item = Item::Skin;
  int id = -1;

  void Show(Item what, int itemId);

  void OnEnable() override;
  // Fields: "item" ("Skin" or "Hammer"), "id".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  void Apply();
};
