#pragma once
// The shop: look at, unlock and equip character skins and hammers.
//
// Two tabs (skins, hammers); the skin tab has three family sub-tabs (space crew, builders,
// creatures), and the crew family is selected whenever the skin tab opens. A grid lists the
// current family's skins or every hammer, each locked, owned or in use; the preview shows the
// selected item on its model; the action buttons offer what the selected entry allows:
//
//   locked builder skin                     roll a random builder (2000 coins), 500 coins for a video
//   locked crew or creature skin, hammer    pay gems, watch videos (watched/needed)
//   owned                                   equip
//   equipped                                the equipped mark
//
// Every tab or family change clears the selection and hides the actions until an entry is
// tapped. While the open or close animation runs, every button but the grid entries does
// nothing. Leaving goes through an interstitial and back to Home.
//
// A skin is named everywhere here by its position in the seeker skin table (the profile keys
// unlocks, videos and the equipped skin by it); a hammer by its position in the hammer table.
// Tab and family buttons are pairs: element 0 the tappable not-selected look, element 1 the
// selected look.
#include <string>
#include <vector>

#include "game/data/HammerSkinDatabaseTolvik.h"
#include "game/data/SeekerSkinDatabaseTolvik.h"
#include "game/data/SkinTypeTolvik.h"
#include "game/ui/framework/BasePopupMenu.h"
#include "game/ui/shop/ShopTypes.h"

namespace eng {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace eng
class ShopDemoControllerTolvik;
class ShopItemControllerTolvik;

class ShopUIControllerTolvik : public API::UI::BasePopupMenu {
 public:
  static constexpr int kRandomUnlockPrice = 2000;
  static constexpr int kAddCoinReward = 500;
  static constexpr int kVideoBonusGem = 1;

  ShopDemoControllerTolvik* demo = nullptr;
  eng::Button* closeButton = nullptr;
  std::vector<eng::GameObject*> skinButton, hammerButton;
  std::vector<eng::GameObject*> amongButton, roboxButton, pokemonButton;
  eng::Button* equipButton = nullptr;
  eng::GameObject* equippedButton = nullptr;
  eng::Button* gemUnlockButton = nullptr;
  eng::Text* gemPriceText = nullptr;
  eng::Button* adsUnlockButton = nullptr;
  eng::Text* videoPriceText = nullptr;
  eng::Button* randomUnlockButton = nullptr;
  eng::Button* addCoinButton = nullptr;
  eng::GameObject* skinGroup = nullptr;
  eng::Transform* skinItemParent = nullptr;
  std::vector<ShopItemControllerTolvik*> skinItem;
  eng::GameObject* hammerGroup = nullptr;
  eng::Transform* hammerItemParent = nullptr;
  std::vector<ShopItemControllerTolvik*> hammerItem;
  std::string shopItemPrefab = "UI/ShopItem";

  int curSelectedItemId = -1;
  std::vector<int> amongSkinId, roboxSkinId, pokemonSkinId;
  std::vector<SeekerSkinDataTolvik> skinData;
  std::vector<HammerSkinDataTolvik> hammerData;
  SkinTypeTolvik shopSkinType = SkinTypeTolvik::Among;
  int curSkinPrice = 0;
  ShopType curShopType = ShopType::Skin;

  void Init(const API::UI::UIParams& initParams) override;

  void OnCloseButtonClick();
  void OnSkinButtonClick(bool isButtonClick);
  void OnHammerButtonClick();
  void OnAmongButtonClick(bool isButtonClick);
  void OnRoboxButtonClick();
  void OnPokemonButtonClick();
  void OnEquipButtonClick();
  void OnGemUnlockButtonClick();
  void OnAdsUnlockButtonClick();
  void OnAddCoinButtonClick();
  void OnRandomUnlockButtonClick();

  void SetupSkinList(const std::vector<int>& listId);
  void OnShopItemClick(int id, ShopItemState state);
  void EquipSkin(bool isUnlock);
  void EquipHammer(bool isUnlock);
  // The skin roll's answer: the won item's table position.
  void OnRandomDone(int id);

  // The list of the current family (seeker skin table positions).
  const std::vector<int>& FamilyList() const;
  bool SkinGridActive() const;

  void Start() override;
  // Fields: "UILayer", "effect", "demo", "closeButton", "skinButton" … "pokemonButton" (pairs
  // of object paths), "equipButton", "equippedButton", "gemUnlockButton", "gemPriceText",
  // "adsUnlockButton", "videoPriceText", "randomUnlockButton", "addCoinButton", "skinGroup",
  // "skinItemParent", "hammerGroup", "hammerItemParent" (object paths), "shopItemPrefab" (a
  // template path).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  void HideActions();
  void ShowEquipped();
  void SelectFamily(SkinTypeTolvik family, std::vector<eng::GameObject*>& chosen);
  void SetupHammerList();
  ShopItemControllerTolvik* ItemAt(std::vector<ShopItemControllerTolvik*>& items, eng::Transform* parent, size_t i);
  void OpenNotEnough(int currency);
  void PlayButton();
};
