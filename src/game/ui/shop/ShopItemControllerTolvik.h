#pragma once
// One entry of a shop grid: the item's icon, a lock or an in-use tick by its state, and a
// selection frame. A tap shows the frame and reports the entry's id and state.
#include <functional>
#include <memory>

#include "game/ui/framework/BaseUIComp.h"
#include "game/ui/shop/ShopTypes.h"

namespace eng {
class Button;
class GameObject;
class Image;
struct Sprite;
}  // namespace eng

class ShopItemControllerTolvik : public API::UI::BaseUIComp {
 public:
  eng::Image* itemIcon = nullptr;
  eng::GameObject* selectedFrame = nullptr;
  eng::GameObject* curUseTick = nullptr;
  eng::GameObject* lockIcon = nullptr;
  eng::Button* button = nullptr;
  int itemId = -1;  // the entry's position in the list its grid shows
  ShopItemState curState = ShopItemState::Lock;
  std::function<void(int, ShopItemState)> onItemSelected;

  // The icon fills the icon slot keeping its aspect (the renders are larger than a card).
  void Setup(int id, std::shared_ptr<eng::Sprite> icon, ShopItemState state,
             std::function<void(int, ShopItemState)> onButtonClick);
  // Lock shows the lock, Used the tick, Unlock neither; the selection frame is hidden.
  void UpdateState(ShopItemState state);
  void OnSelect();
  void OnUnSelect();
  void OnButtonClick();

  void Start() override;
  // Fields: "itemIcon", "selectedFrame", "curUseTick", "lockIcon", "button" (object paths).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
