/*
 * Looks up a skin or hammer icon by id and puts it on the Image beside this component; Show and
 * OnEnable both go through Apply.
 */
#include "game/ui/icons/ItemIconImageTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/ui/Image.h"
#include "game/ui/icons/ItemIconsTolvik.h"

void ItemIconImageTolvik::Show(Item what, int itemId) {
  item = what;
  id = itemId;
  Apply();
}

void ItemIconImageTolvik::OnEnable() { Apply(); }

void ItemIconImageTolvik::Apply() {
  auto* image = GetComponent<eng::Image>();
  // The default id of -1 stops here, so enabling the object before Show keeps the authored
  // picture.
  if (!image || id < 0) return;
  auto sprite = item == Item::Skin ? ItemIconsTolvik::SkinIcon(world(), id) : ItemIconsTolvik::HammerIcon(world(), id);
  if (sprite) image->sprite = std::move(sprite);
}

void ItemIconImageTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  if (f.Has("item")) {
    std::string s = f["item"].AsString();
    if (s == "Skin")
      item = Item::Skin;
    else if (s == "Hammer")
      item = Item::Hammer;
    else
      f["item"].Fail("\"Skin\" or \"Hammer\"");
  }
  id = f.GetInt("id", id);
}
