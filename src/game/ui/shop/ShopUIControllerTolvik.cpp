/*
 * Runs the shop popup: two tabs, three skin families, a grid per tab, a preview, and the buttons
 * that equip or unlock the selected entry. Init copies the catalogue once and sorts skin positions
 * into families; picking a tab or family refills a grid and clears the selection. A tapped entry
 * arrives in OnShopItemClick, which sets the price, preview and selection that the equip, gem and
 * video handlers work from. Entry ids are grid positions, translated through FamilyList for skins
 * and equal to the table position for hammers. While isAnimRuning is set, the button handlers
 * ignore taps.
 */
#include "game/ui/shop/ShopUIControllerTolvik.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/api/AdManager.h"
#include "game/api/SoundManager.h"
#include "game/data/CurrencyTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/icons/ItemIconsTolvik.h"
#include "game/ui/shop/ShopDemoControllerTolvik.h"
#include "game/ui/shop/ShopItemControllerTolvik.h"

using API::UI::CanvasManager;
using API::UI::UIConfigTolvik;

namespace {

void Show(eng::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void Show(eng::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
// Element 1 (selected look) shown or element 0 (tappable look), of a two-look button.
void ShowPair(std::vector<eng::GameObject*>& pair, bool selected) {
  if (pair.size() > 0) Show(pair[0], !selected);
  if (pair.size() > 1) Show(pair[1], selected);
}
void HidePair(std::vector<eng::GameObject*>& pair) {
  for (eng::GameObject* go : pair) Show(go, false);
}
void Listen(eng::Button* b, std::function<void()> fn) {
  if (b) b->onClick.AddListener(std::move(fn));
}
// Only element 0 gets the listener: element 1 is what shows while the choice is active, so tapping
// an already chosen tab or family does nothing.
void ListenPair(std::vector<eng::GameObject*>& pair, std::function<void()> fn) {
  if (pair.empty() || !pair[0]) return;
  if (auto* b = pair[0]->GetComponent<eng::Button>()) b->onClick.AddListener(std::move(fn));
}
ShopItemState StateOf(bool owned, bool equipped) {
  if (!owned) return ShopItemState::Lock;
  return equipped ? ShopItemState::Used : ShopItemState::Unlock;
}
// An index outside the list reads as 0, which the callers take as not owned or no videos watched;
// a profile list of 5 entries therefore answers 0 for item 7.
int At(const std::vector<int>& v, int i) { return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0; }

}  // namespace

void ShopUIControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  // Each of these helpers writes its field only when the key is present, so an absent key keeps
  // the current value.
  auto object = [&](const char* key, eng::GameObject*& out) {
    if (f.Has(key)) out = ctx.ResolveObject(f[key]);
  };
  auto button = [&](const char* key, eng::Button*& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Button>(f[key]);
  };
  auto text = [&](const char* key, eng::Text*& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Text>(f[key]);
  };
  auto pair = [&](const char* key, std::vector<eng::GameObject*>& out) {
    if (!f.Has(key)) return;
    eng::JsonNode n = f[key];
    // The order matters as well as the count: ShowPair treats element 0 as the not-selected look,
    // and ListenPair hooks the click there.
    if (!n.IsArray() || n.size() != 2) n.Fail("two object paths: [not-selected look, selected look]");
    out = {ctx.ResolveObject(n[0]), ctx.ResolveObject(n[1])};
  };
  auto parent = [&](const char* key, eng::Transform*& out) {
    if (f.Has(key)) out = ctx.ResolveObject(f[key])->transform();
  };
  if (f.Has("demo")) demo = ctx.ResolveComponent<ShopDemoControllerTolvik>(f["demo"]);
  button("closeButton", closeButton);
  pair("skinButton", skinButton);
  pair("hammerButton", hammerButton);
  pair("amongButton", amongButton);
  pair("roboxButton", roboxButton);
  pair("pokemonButton", pokemonButton);
  button("equipButton", equipButton);
  object("equippedButton", equippedButton);
  button("gemUnlockButton", gemUnlockButton);
  text("gemPriceText", gemPriceText);
  button("adsUnlockButton", adsUnlockButton);
  text("videoPriceText", videoPriceText);
  button("randomUnlockButton", randomUnlockButton);
  button("addCoinButton", addCoinButton);
  object("skinGroup", skinGroup);
  parent("skinItemParent", skinItemParent);
  object("hammerGroup", hammerGroup);
  parent("hammerItemParent", hammerItemParent);
  shopItemPrefab = f.GetString("shopItemPrefab", shopItemPrefab);
}

void ShopUIControllerTolvik::Start() {
  Listen(closeButton, [this] { OnCloseButtonClick(); });
  ListenPair(skinButton, [this] { OnSkinButtonClick(true); });
  ListenPair(hammerButton, [this] { OnHammerButtonClick(); });
  ListenPair(amongButton, [this] { OnAmongButtonClick(true); });
  ListenPair(roboxButton, [this] { OnRoboxButtonClick(); });
  ListenPair(pokemonButton, [this] { OnPokemonButtonClick(); });
  Listen(equipButton, [this] { OnEquipButtonClick(); });
  Listen(gemUnlockButton, [this] { OnGemUnlockButtonClick(); });
  Listen(adsUnlockButton, [this] { OnAdsUnlockButtonClick(); });
  Listen(addCoinButton, [this] { OnAddCoinButtonClick(); });
  Listen(randomUnlockButton, [this] { OnRandomUnlockButtonClick(); });
}

void ShopUIControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  // The family lists are appended to, so this block must fill them only once; a later Init finds
  // skinData filled and skips it, since repeating the loop would enter each skin twice.
  if (skinData.empty()) {
    auto* data = StaticDataManagerTolvik::Ins;
    if (!data || !data->IsDataLoaded) {
      world().log().Error("shop: opened before the catalogue loaded; nothing to show");
      return;
    }
    skinData = data->SeekerSkinData->Data;
    hammerData = data->HammerSkinData->Data;
    // The lists hold positions in skinData: types Among, Pokemon, Among at positions 0 to 2 give
    // amongSkinId {0, 2} and pokemonSkinId {1}. A skin of another type enters no list.
    for (size_t i = 0; i < skinData.size(); ++i) {
      switch (skinData[i].Type) {
        case SkinTypeTolvik::MineCraft: roboxSkinId.push_back(static_cast<int>(i)); break;
        case SkinTypeTolvik::Among: amongSkinId.push_back(static_cast<int>(i)); break;
        case SkinTypeTolvik::Pokemon: pokemonSkinId.push_back(static_cast<int>(i)); break;
        default: break;
      }
    }
  }
  // False keeps the click sound out of an opening that no tap on the tab caused.
  OnSkinButtonClick(false);
  OpenPopupSequence();
}

void ShopUIControllerTolvik::PlayButton() {
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
}

// Every type but the two named falls back to the among list. Entry ids index the returned list, so
// shopSkinType must already be set when this is called.
const std::vector<int>& ShopUIControllerTolvik::FamilyList() const {
  switch (shopSkinType) {
    case SkinTypeTolvik::MineCraft: return roboxSkinId;
    case SkinTypeTolvik::Pokemon: return pokemonSkinId;
    default: return amongSkinId;
  }
}

// Handlers tell the grids apart by what is visible, not by curShopType: activeInHierarchy is also
// false when a parent of the group is hidden.
bool ShopUIControllerTolvik::SkinGridActive() const { return skinGroup && skinGroup->activeInHierarchy(); }

// Run before the buttons for a new state are shown, so that none from the earlier selection stays
// behind.
void ShopUIControllerTolvik::HideActions() {
  Show(randomUnlockButton, false);
  Show(addCoinButton, false);
  Show(gemUnlockButton, false);
  Show(adsUnlockButton, false);
  Show(equipButton, false);
  Show(equippedButton, false);
}

void ShopUIControllerTolvik::ShowEquipped() {
  HideActions();
  Show(equippedButton, true);
}

void ShopUIControllerTolvik::OnSkinButtonClick(bool isButtonClick) {
  if (isAnimRuning) return;
  if (isButtonClick) PlayButton();
  curShopType = ShopType::Skin;
  // The id is a position in whichever list was shown, so it means nothing once the list changes;
  // −1 makes the equip, gem and video handlers do nothing until an entry is tapped.
  curSelectedItemId = -1;
  ShowPair(skinButton, true);
  ShowPair(hammerButton, false);
  Show(skinGroup, true);
  Show(hammerGroup, false);
  // Refills the grid with the among family and brings back the family buttons that the hammer tab
  // hid; false avoids a second click sound.
  OnAmongButtonClick(false);
  auto* profile = DynamicDataManagerTolvik::Ins;
  int cur = profile ? profile->CurSkin() : 0;
  if (demo && cur >= 0 && static_cast<size_t>(cur) < skinData.size()) demo->SetDemo(skinData[static_cast<size_t>(cur)], ShopType::Skin);
}

void ShopUIControllerTolvik::SelectFamily(SkinTypeTolvik family, std::vector<eng::GameObject*>& chosen) {
  shopSkinType = family;
  curSelectedItemId = -1;
  // The comparison is by address, so `chosen` has to be one of these three members and not a copy;
  // a copy would leave all three shown as not selected.
  for (auto* pair : {&amongButton, &roboxButton, &pokemonButton}) ShowPair(*pair, pair == &chosen);
  SetupSkinList(FamilyList());
  HideActions();
}

void ShopUIControllerTolvik::OnAmongButtonClick(bool isButtonClick) {
  if (isAnimRuning) return;
  if (isButtonClick) PlayButton();
  SelectFamily(SkinTypeTolvik::Among, amongButton);
}

void ShopUIControllerTolvik::OnRoboxButtonClick() {
  if (isAnimRuning) return;
  PlayButton();
  SelectFamily(SkinTypeTolvik::MineCraft, roboxButton);
}

void ShopUIControllerTolvik::OnPokemonButtonClick() {
  if (isAnimRuning) return;
  PlayButton();
  SelectFamily(SkinTypeTolvik::Pokemon, pokemonButton);
}

// Widgets are created on demand and kept for reuse, so a grid grows to its longest list: asking
// for i = 3 with two present creates those at 2 and 3. Null means the template could not supply
// the component, and the callers then stop filling.
ShopItemControllerTolvik* ShopUIControllerTolvik::ItemAt(std::vector<ShopItemControllerTolvik*>& items,
                                                         eng::Transform* parent, size_t i) {
  while (items.size() <= i) {
    eng::GameObject* go = world().Instantiate(shopItemPrefab, parent);
    auto* item = go ? go->GetComponent<ShopItemControllerTolvik>() : nullptr;
    if (!item) {
      world().log().Error("shop: the item template \"" + shopItemPrefab + "\" has no ShopItemControllerTolvik");
      if (go) world().Destroy(go);
      return nullptr;
    }
    go->set_name("Item" + std::to_string(items.size()));
    items.push_back(item);
  }
  return items[i];
}

void ShopUIControllerTolvik::SetupSkinList(const std::vector<int>& listId) {
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile) return;
  for (size_t i = 0; i < listId.size(); ++i) {
    ShopItemControllerTolvik* item = ItemAt(skinItem, skinItemParent, i);
    if (!item) return;
    int skin = listId[i];
    item->gameObject()->SetActive(true);
    // The entry's id is its position i, not the skin: with listId {4, 9, 12}, the widget showing
    // skin 9 reports 1.
    item->Setup(static_cast<int>(i), ItemIconsTolvik::SkinIcon(world(), skin),
                StateOf(At(profile->SkinUnlockData, skin) > 0, skin == profile->CurSkin()),
                [this](int id, ShopItemState s) { OnShopItemClick(id, s); });
  }
  // Widgets left over from a longer list are hidden, not destroyed: after a list of 8, a list of 5
  // hides widgets 5 to 7.
  for (size_t i = listId.size(); i < skinItem.size(); ++i) skinItem[i]->gameObject()->SetActive(false);
}

void ShopUIControllerTolvik::OnHammerButtonClick() {
  if (isAnimRuning) return;
  PlayButton();
  curShopType = ShopType::Hammer;
  curSelectedItemId = -1;
  ShowPair(skinButton, false);
  ShowPair(hammerButton, true);
  Show(skinGroup, false);
  Show(hammerGroup, true);
  HideActions();
  auto* profile = DynamicDataManagerTolvik::Ins;
  int skin = profile ? profile->CurSkin() : 0;
  int hammer = profile ? profile->CurHammer() : 0;
  if (demo && skin >= 0 && static_cast<size_t>(skin) < skinData.size()) {
    // The skin has to come first: it puts the model on the stage, and the hammer overload only
    // changes a model already there.
    demo->SetDemo(skinData[static_cast<size_t>(skin)], ShopType::Hammer);
    if (hammer >= 0 && static_cast<size_t>(hammer) < hammerData.size()) demo->SetDemo(hammerData[static_cast<size_t>(hammer)]);
  }
  HidePair(amongButton);
  HidePair(roboxButton);
  HidePair(pokemonButton);
  SetupHammerList();
}

void ShopUIControllerTolvik::SetupHammerList() {
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile) return;
  for (size_t i = 0; i < hammerData.size(); ++i) {
    ShopItemControllerTolvik* item = ItemAt(hammerItem, hammerItemParent, i);
    if (!item) return;
    int id = static_cast<int>(i);
    item->gameObject()->SetActive(true);
    item->Setup(id, ItemIconsTolvik::HammerIcon(world(), id),
                StateOf(At(profile->HammerUnlockData, id) > 0, id == profile->CurHammer()),
                [this](int entry, ShopItemState s) { OnShopItemClick(entry, s); });
  }
}

void ShopUIControllerTolvik::OnShopItemClick(int id, ShopItemState state) {
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile) return;
  const bool skinGrid = SkinGridActive();
  const std::vector<int>& family = FamilyList();
  int watched = 0, needed = 0;
  if (skinGrid) {
    if (id < 0 || static_cast<size_t>(id) >= family.size()) return;
    // The lookup takes two steps: id picks an entry of the family list, and that entry is the
    // position in skinData. With a family list {4, 9}, id 1 leads to skin 9.
    const SeekerSkinDataTolvik& skin = skinData[static_cast<size_t>(family[static_cast<size_t>(id)])];
    curSkinPrice = skin.GemPrice;
    if (demo) demo->SetDemo(skin, curShopType);
    watched = At(profile->VideoSkinUnlockData, family[static_cast<size_t>(id)]);
    needed = skin.VideoPrice;
  } else {
    if (id < 0 || static_cast<size_t>(id) >= hammerData.size()) return;
    const HammerSkinDataTolvik& hammer = hammerData[static_cast<size_t>(id)];
    curSkinPrice = hammer.Price;
    if (demo) demo->SetDemo(hammer);
    watched = At(profile->VideoHammerUnlockData, id);
    needed = hammer.VideoPrice;
  }
  if (gemPriceText) gemPriceText->SetText(std::to_string(curSkinPrice));
  auto& items = skinGrid ? skinItem : hammerItem;
  // A tapped item has already shown its own frame, so only a different, earlier one is switched
  // off; switching off the same one would undo the tap.
  if (curSelectedItemId >= 0 && curSelectedItemId != id && static_cast<size_t>(curSelectedItemId) < items.size())
    items[static_cast<size_t>(curSelectedItemId)]->OnUnSelect();

  HideActions();
  if (state == ShopItemState::Lock) {
    if (skinGrid && shopSkinType == SkinTypeTolvik::MineCraft) {
      Show(randomUnlockButton, true);
      Show(addCoinButton, true);
    } else {
      Show(gemUnlockButton, true);
      Show(adsUnlockButton, true);
      if (videoPriceText) videoPriceText->SetText(std::to_string(watched) + "/" + std::to_string(needed));
    }
  } else if (state == ShopItemState::Unlock) {
    Show(equipButton, true);
  } else {
    Show(equippedButton, true);
  }
  // Set last, because the frame handling above still needs the former selection.
  curSelectedItemId = id;
}

void ShopUIControllerTolvik::OnEquipButtonClick() {
  if (isAnimRuning) return;
  PlayButton();
  if (SkinGridActive())
    EquipSkin(false);
  else
    EquipHammer(false);
}

void ShopUIControllerTolvik::EquipSkin(bool isUnlock) {
  auto* profile = DynamicDataManagerTolvik::Ins;
  const std::vector<int>& family = FamilyList();
  if (!profile || curSelectedItemId < 0 || static_cast<size_t>(curSelectedItemId) >= family.size()) return;
  // The formerly equipped entry is looked up before the profile changes, since CurSkin may answer
  // with the new skin afterwards. It is −1 when that skin belongs to another family, whose entries
  // are not on show.
  auto found = std::find(family.begin(), family.end(), profile->CurSkin());
  int previous = found == family.end() ? -1 : static_cast<int>(found - family.begin());
  int id = family[static_cast<size_t>(curSelectedItemId)];
  if (isUnlock)
    profile->UnlockSkin(id);
  else
    profile->SetCurSkin(id);
  // Old entry first, new one second: if both are the same widget, the later Used must win.
  if (previous >= 0 && static_cast<size_t>(previous) < skinItem.size())
    skinItem[static_cast<size_t>(previous)]->UpdateState(ShopItemState::Unlock);
  if (static_cast<size_t>(curSelectedItemId) < skinItem.size())
    skinItem[static_cast<size_t>(curSelectedItemId)]->UpdateState(ShopItemState::Used);
  ShowEquipped();
}

void ShopUIControllerTolvik::EquipHammer(bool isUnlock) {
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile || curSelectedItemId < 0 || static_cast<size_t>(curSelectedItemId) >= hammerData.size()) return;
  int cur = profile->CurHammer();
  // A hammer's table position is its widget index, so no search is needed. As with skins, Unlock
  // is written before Used in case both are the same entry.
  if (cur >= 0 && static_cast<size_t>(cur) < hammerItem.size()) hammerItem[static_cast<size_t>(cur)]->UpdateState(ShopItemState::Unlock);
  if (isUnlock)
    profile->UnlockHammer(curSelectedItemId);
  else
    profile->SetCurHammer(curSelectedItemId);
  if (static_cast<size_t>(curSelectedItemId) < hammerItem.size())
    hammerItem[static_cast<size_t>(curSelectedItemId)]->UpdateState(ShopItemState::Used);
  ShowEquipped();
}

void ShopUIControllerTolvik::OpenNotEnough(int currency) {
  auto* cm = CanvasManager::Ins;
  if (!cm) return;
  if (!cm->HasScreen(UIConfigTolvik::NotEnough)) {
    world().log().Info(std::string("\"") + UIConfigTolvik::NotEnough + "\" is not built yet; nothing to open");
    return;
  }
  cm->OpenUI(UIConfigTolvik::NotEnough, {currency}, CanvasManager::kTopChildIndex);
}

void ShopUIControllerTolvik::OnGemUnlockButtonClick() {
  if (isAnimRuning) return;
  PlayButton();
  auto* profile = DynamicDataManagerTolvik::Ins;
  // The price was stored by the tap that made the selection; without a selection it may belong to
  // an entry of another list.
  if (!profile || curSelectedItemId < 0) return;
  // Having exactly the price is enough: 50 gems buy an item for 50 and leave 0.
  if (profile->NumGem() >= curSkinPrice) {
    profile->SetNumGem(profile->NumGem() - curSkinPrice);
    if (SkinGridActive())
      EquipSkin(true);
    else
      EquipHammer(true);
  } else {
    OpenNotEnough(static_cast<int>(CurrencyTolvik::Gem));
  }
}

void ShopUIControllerTolvik::OnAdsUnlockButtonClick() {
  if (isAnimRuning) return;
  PlayButton();
  if (curSelectedItemId < 0) return;
  // The entry and tab at the time of the tap: the video may end after the player moved on.
  const int entry = curSelectedItemId;
  const bool skinGrid = SkinGridActive();
  const SkinTypeTolvik family = shopSkinType;
  std::weak_ptr<const void> alive = LifetimeToken();
  auto reward = [this, alive, entry, skinGrid, family](bool ok) {
    // The token is checked before any member is touched, because the callback can outlive the
    // menu.
    if (!ok || alive.expired()) return;
    auto* profile = DynamicDataManagerTolvik::Ins;
    if (!profile) return;
    // The reward belongs to the item the video was watched for; the screen only follows
    // when it still shows that item.
    const bool same = curSelectedItemId == entry && SkinGridActive() == skinGrid && (!skinGrid || shopSkinType == family);
    int position = 0, needed = 0, watched = 0;
    if (skinGrid) {
      // FamilyList would answer for the family shown now, so the list is chosen by the captured
      // one.
      const std::vector<int>& list = family == SkinTypeTolvik::MineCraft ? roboxSkinId
                                     : family == SkinTypeTolvik::Pokemon ? pokemonSkinId
                                                                         : amongSkinId;
      if (static_cast<size_t>(entry) >= list.size()) return;
      position = list[static_cast<size_t>(entry)];
      needed = skinData[static_cast<size_t>(position)].VideoPrice;
    } else {
      if (static_cast<size_t>(entry) >= hammerData.size()) return;
      position = entry;
      needed = hammerData[static_cast<size_t>(position)].VideoPrice;
    }
    profile->SetNumGem(profile->NumGem() + kVideoBonusGem);
    if (skinGrid) {
      profile->VideoWatchToUnlockSkin(position);
      watched = At(profile->VideoSkinUnlockData, position);
    } else {
      profile->VideoWatchToUnlockHammer(position);
      watched = At(profile->VideoHammerUnlockData, position);
    }
    // With `needed` at 3, a count of 2 only refreshes the text to 2/3, while 3 goes on to the
    // unlock.
    if (watched < needed) {
      if (same && videoPriceText) videoPriceText->SetText(std::to_string(watched) + "/" + std::to_string(needed));
    } else if (same) {
      // EquipSkin and EquipHammer act on the current selection and the visible family, so they may
      // run only when `same` holds. The branches below give the captured position to the profile
      // and leave the widgets alone.
      if (skinGrid)
        EquipSkin(true);
      else
        EquipHammer(true);
    } else if (skinGrid) {
      profile->UnlockSkin(position);
    } else {
      profile->UnlockHammer(position);
    }
  };
  if (auto* ads = API::Ads::AdManager::Ins)
    ads->ShowRewardedVideo("unlock_skin", reward);
  else
    reward(true);
}

void ShopUIControllerTolvik::OnAddCoinButtonClick() {
  if (isAnimRuning) return;
  PlayButton();
  std::weak_ptr<const void> alive = LifetimeToken();
  auto reward = [alive](bool ok) {
    if (!ok || alive.expired()) return;
    if (auto* profile = DynamicDataManagerTolvik::Ins) profile->SetNumCoin(profile->NumCoin() + kAddCoinReward);
  };
  if (auto* ads = API::Ads::AdManager::Ins)
    ads->ShowRewardedVideo("show_add_coin", reward);
  else
    reward(true);
}

void ShopUIControllerTolvik::OnRandomUnlockButtonClick() {
  if (isAnimRuning) return;
  PlayButton();
  auto* profile = DynamicDataManagerTolvik::Ins;
  auto* cm = CanvasManager::Ins;
  if (!profile || !cm) return;
  if (profile->NumCoin() < kRandomUnlockPrice) {
    OpenNotEnough(static_cast<int>(CurrencyTolvik::Coin));
    return;
  }
  // Both this check and the one on the balance come before the charge, so a tap that cannot open
  // the roll costs nothing.
  if (!cm->HasScreen(UIConfigTolvik::SkinRoll)) {
    world().log().Error(std::string("shop: \"") + UIConfigTolvik::SkinRoll + "\" has no template; the coins stay");
    return;
  }
  profile->SetNumCoin(profile->NumCoin() - kRandomUnlockPrice);
  std::weak_ptr<const void> alive = LifetimeToken();
  // Wrapped so that a roll finishing after the shop is destroyed does not call into it.
  std::function<void(int)> done = [this, alive](int id) {
    if (!alive.expired()) OnRandomDone(id);
  };
  if (SkinGridActive())
    cm->OpenUI(UIConfigTolvik::SkinRoll, {done, 0, roboxSkinId}, CanvasManager::kTopChildIndex);
  else
    cm->OpenUI(UIConfigTolvik::SkinRoll, {done, 1}, CanvasManager::kTopChildIndex);
}

void ShopUIControllerTolvik::OnRandomDone(int id) {
  if (SkinGridActive()) {
    const std::vector<int>& family = FamilyList();
    // The id is a table position and has to be turned back into an entry id: with a family list
    // {4, 9, 12}, a win of 9 becomes entry 1.
    auto found = std::find(family.begin(), family.end(), id);
    if (found != family.end()) {
      // The entry is selected first because EquipSkin acts on curSelectedItemId; the unlock
      // buttons this shows for Lock are replaced at once by ShowEquipped.
      OnShopItemClick(static_cast<int>(found - family.begin()), ShopItemState::Lock);
      EquipSkin(true);
      return;
    }
    // Won from a family not on show: it is the player's all the same.
    if (auto* profile = DynamicDataManagerTolvik::Ins) profile->UnlockSkin(id);
  } else {
    OnShopItemClick(id, ShopItemState::Lock);
    EquipHammer(true);
  }
}

void ShopUIControllerTolvik::OnCloseButtonClick() {
  if (isAnimRuning) return;
  PlayButton();
  // Blocked from the tap on, not only from the slide: a second tap while the interstitial
  // is on its way must not leave twice.
  isAnimRuning = true;
  std::weak_ptr<const void> alive = LifetimeToken();
  auto leave = [this, alive] {
    if (alive.expired()) return;
    auto finish = [this] {
      if (auto* cm = CanvasManager::Ins) cm->OpenUI(UIConfigTolvik::Home, {}, CanvasManager::kTopChildIndex);
      // Cleared so that this object can be shown again: Init goes through OnSkinButtonClick, which
      // returns at once while the flag is set.
      isAnimRuning = false;
      Close();
    };
    if (effect)
      effect->ClosePopup(finish);
    else
      finish();
  };
  if (auto* ads = API::Ads::AdManager::Ins)
    ads->ShowFull("shop_back", leave);
  else
    leave();
}
