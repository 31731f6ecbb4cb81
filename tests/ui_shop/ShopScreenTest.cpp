// The shop on its shipped templates, the real catalogue, profile and pool: what the first
// opening shows, the action buttons by state and family, the unlocks and what they pay and
// change, the preview, the scroll arrows and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>

#include "ShopTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/api/AdManager.h"
#include "game/characters/AnimModelControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/shop/ShopDemoControllerTolvik.h"
#include "game/ui/shop/ShopItemControllerTolvik.h"
#include "game/ui/shop/ShopRotateInputControllerTolvik.h"
#include "game/ui/shop/ShopScrollArrowControllerTolvik.h"
#include "game/ui/shop/ShopUIControllerTolvik.h"
#include "game/ui/shop/SkinRollPopupControllerTolvik.h"

#include "sdk/ads/AdsSimulator.h"

using shoptest::ShopWorld;

namespace {

bool Shown(eng::GameObject* go) { return go && go->activeInHierarchy(); }
bool Shown(eng::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
DynamicDataManagerTolvik& Profile() { return *DynamicDataManagerTolvik::Ins; }
const StaticDataManagerTolvik& Data() { return *StaticDataManagerTolvik::Ins; }

// Which of the six actions are on show, as a string: R(andom) C(oin) G(em) V(ideo) E(quip) M(ark).
std::string Actions(ShopUIControllerTolvik* s) {
  std::string out;
  if (Shown(s->randomUnlockButton)) out += "R";
  if (Shown(s->addCoinButton)) out += "C";
  if (Shown(s->gemUnlockButton)) out += "G";
  if (Shown(s->adsUnlockButton)) out += "V";
  if (Shown(s->equipButton)) out += "E";
  if (Shown(s->equippedButton)) out += "M";
  return out;
}
bool Selected(const std::vector<eng::GameObject*>& pair) { return !Shown(pair[0]) && Shown(pair[1]); }
float Yaw(eng::Transform* t) {
  float y = t->localEulerAngles().y;
  return y > 180 ? y - 360 : y;
}
// The position inside `list` of the first skin not owned, or -1.
int FirstLocked(const std::vector<int>& list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (Profile().SkinUnlockData[static_cast<size_t>(list[i])] <= 0) return static_cast<int>(i);
  return -1;
}
void Tap(ShopItemControllerTolvik* item) { item->OnButtonClick(); }

struct Opened {
  ShopWorld sw;
  ShopUIControllerTolvik* shop = nullptr;
  explicit Opened(uint64_t seed = 1) : sw(seed) {
    if (!sw.Boot()) return;
    shop = sw.OpenShop();
  }
};

}  // namespace

// The first opening: the skin tab and the crew family, no entry selected and no action, the
// family lists splitting the skin table by type, and the equipped skin's hider model on the
// preview at yaw 0.
TEST(Shop, FirstOpening) {
  Opened o;
  ASSERT_NE(o.shop, nullptr);
  ShopUIControllerTolvik* s = o.shop;
  EXPECT_EQ(s->curShopType, ShopType::Skin);
  EXPECT_EQ(s->shopSkinType, SkinTypeTolvik::Among);
  EXPECT_EQ(s->curSelectedItemId, -1);
  EXPECT_EQ(Actions(s), "");
  EXPECT_TRUE(Selected(s->skinButton));
  EXPECT_FALSE(Selected(s->hammerButton));
  EXPECT_TRUE(Selected(s->amongButton));
  EXPECT_FALSE(Selected(s->roboxButton));
  EXPECT_FALSE(Selected(s->pokemonButton));
  EXPECT_TRUE(Shown(s->skinGroup));
  EXPECT_FALSE(Shown(s->hammerGroup));

  const auto& skins = Data().SeekerSkinData->Data;
  size_t listed = 0;
  for (auto [list, type] : {std::pair{&s->amongSkinId, SkinTypeTolvik::Among}, {&s->roboxSkinId, SkinTypeTolvik::MineCraft},
                            {&s->pokemonSkinId, SkinTypeTolvik::Pokemon}}) {
    EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
    for (int id : *list) EXPECT_EQ(skins[static_cast<size_t>(id)].Type, type) << "skin " << id;
    listed += list->size();
  }
  EXPECT_EQ(listed, static_cast<size_t>(std::count_if(skins.begin(), skins.end(), [](const auto& k) {
              return k.Type == SkinTypeTolvik::Among || k.Type == SkinTypeTolvik::MineCraft || k.Type == SkinTypeTolvik::Pokemon;
            })));

  // One shown widget per crew skin; the equipped one in use, the others by ownership.
  size_t shown = 0;
  for (auto* item : s->skinItem) shown += Shown(item) ? 1 : 0;
  ASSERT_EQ(shown, s->amongSkinId.size());
  for (size_t i = 0; i < s->amongSkinId.size(); ++i) {
    int id = s->amongSkinId[i];
    ShopItemState want = Profile().SkinUnlockData[static_cast<size_t>(id)] <= 0 ? ShopItemState::Lock
                         : id == Profile().CurSkin()                            ? ShopItemState::Used
                                                                                : ShopItemState::Unlock;
    EXPECT_EQ(s->skinItem[i]->curState, want) << "entry " << i;
    EXPECT_EQ(Shown(s->skinItem[i]->lockIcon), want == ShopItemState::Lock);
    EXPECT_EQ(Shown(s->skinItem[i]->curUseTick), want == ShopItemState::Used);
  }

  ShopDemoControllerTolvik* demo = s->demo;
  ASSERT_TRUE(demo->playerModel);
  const auto* hider = Data().GetHiderSkinData(skins[static_cast<size_t>(Profile().CurSkin())].Name);
  ASSERT_NE(hider, nullptr);
  const auto& kind = PoolManagerTolvik::Ins->objectsPool[static_cast<size_t>(hider->PoolId)];
  EXPECT_NE(std::find(kind.begin(), kind.end(), demo->playerModel.get()), kind.end()) << "not the hider model of the skin";
  EXPECT_NEAR(Yaw(demo->pivot()), 0.0f, 0.01f);
  EXPECT_EQ(demo->playerModel->gameObject()->layer(), ShopDemoControllerTolvik::kPreviewLayer);
}

// What a tapped entry offers, by its state and family; a locked gem item shows its price and
// its watched/needed count.
TEST(Shop, ActionButtonsByStateAndFamily) {
  Opened o;
  ASSERT_NE(o.shop, nullptr);
  ShopUIControllerTolvik* s = o.shop;
  struct Case {
    const char* what;
    std::function<void()> showTab;
    std::function<int()> entry;  // the entry to tap
    std::string actions;
    int price = -1;  // expected gem price text (-1: not checked)
    std::string videos;
  };
  const auto& skins = Data().SeekerSkinData->Data;
  const auto& hammers = Data().HammerSkinData->Data;
  auto lockedAmong = [&] { return FirstLocked(s->amongSkinId); };
  // One video already watched towards the first locked creature and hammer 1.
  const int creature = s->pokemonSkinId[static_cast<size_t>(FirstLocked(s->pokemonSkinId))];
  Profile().VideoWatchToUnlockSkin(creature);
  Profile().VideoWatchToUnlockHammer(1);
  const int owned = s->amongSkinId[1];
  Profile().SkinUnlockData[static_cast<size_t>(owned)] = 1;
  Case cases[] = {
      {"locked builder", [&] { s->OnRoboxButtonClick(); }, [&] { return FirstLocked(s->roboxSkinId); }, "RC"},
      {"locked crew skin", [&] { s->OnAmongButtonClick(true); }, lockedAmong, "GV",
       skins[static_cast<size_t>(s->amongSkinId[static_cast<size_t>(FirstLocked(s->amongSkinId))])].GemPrice,
       "0/" + std::to_string(skins[static_cast<size_t>(s->amongSkinId[static_cast<size_t>(FirstLocked(s->amongSkinId))])].VideoPrice)},
      {"locked creature", [&] { s->OnPokemonButtonClick(); }, [&] { return FirstLocked(s->pokemonSkinId); }, "GV",
       skins[static_cast<size_t>(creature)].GemPrice, "1/" + std::to_string(skins[static_cast<size_t>(creature)].VideoPrice)},
      {"locked hammer", [&] { s->OnHammerButtonClick(); }, [] { return 1; }, "GV", hammers[1].Price,
       "1/" + std::to_string(hammers[1].VideoPrice)},
      {"owned skin", [&] { s->OnSkinButtonClick(true); }, [] { return 1; }, "E"},
      {"equipped skin", [&] { s->OnSkinButtonClick(true); }, [] { return 0; }, "M"},
      {"equipped hammer", [&] { s->OnHammerButtonClick(); }, [] { return 0; }, "M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.showTab();
    EXPECT_EQ(Actions(s), "") << "a tab change leaves an action up";
    EXPECT_EQ(s->curSelectedItemId, -1);
    int entry = c.entry();
    ASSERT_GE(entry, 0);
    auto& items = s->curShopType == ShopType::Skin ? s->skinItem : s->hammerItem;
    Tap(items[static_cast<size_t>(entry)]);
    EXPECT_EQ(Actions(s), c.actions);
    EXPECT_EQ(s->curSelectedItemId, entry);
    EXPECT_TRUE(Shown(items[static_cast<size_t>(entry)]->selectedFrame));
    if (c.price >= 0) EXPECT_EQ(s->gemPriceText->text(), std::to_string(c.price));
    if (!c.videos.empty()) EXPECT_EQ(s->videoPriceText->text(), c.videos);
  }
  // A second tap elsewhere moves the selection frame.
  s->OnSkinButtonClick(true);
  Tap(s->skinItem[0]);
  Tap(s->skinItem[1]);
  EXPECT_FALSE(Shown(s->skinItem[0]->selectedFrame));
  EXPECT_TRUE(Shown(s->skinItem[1]->selectedFrame));
}

// Videos towards a skin and a hammer (without an ad manager a video counts as watched): each
// one pays a gem; below the price the count moves on, the last one unlocks, equips and shows
// the equipped mark.
TEST(Shop, LastVideoUnlocksAndEquipsWithAGemPerVideo) {
  for (bool hammer : {false, true}) {
    SCOPED_TRACE(hammer ? "hammer" : "crew skin");
    Opened o;
    ASSERT_NE(o.shop, nullptr);
    ShopUIControllerTolvik* s = o.shop;
    int entry, position, needed;
    if (hammer) {
      s->OnHammerButtonClick();
      entry = position = 1;
      needed = Data().HammerSkinData->Data[1].VideoPrice;
    } else {
      entry = FirstLocked(s->amongSkinId);
      position = s->amongSkinId[static_cast<size_t>(entry)];
      needed = Data().SeekerSkinData->Data[static_cast<size_t>(position)].VideoPrice;
    }
    ASSERT_GE(needed, 2) << "the catalogue row needs more than one video for this test";
    auto& items = hammer ? s->hammerItem : s->skinItem;
    Tap(items[static_cast<size_t>(entry)]);
    const int gems = Profile().NumGem();
    for (int v = 1; v < needed; ++v) {
      s->OnAdsUnlockButtonClick();
      EXPECT_EQ(s->videoPriceText->text(), std::to_string(v) + "/" + std::to_string(needed));
      EXPECT_EQ(Actions(s), "GV");
    }
    EXPECT_EQ(items[static_cast<size_t>(entry)]->curState, ShopItemState::Lock);
    s->OnAdsUnlockButtonClick();
    EXPECT_EQ(Profile().NumGem(), gems + needed);
    EXPECT_EQ(Actions(s), "M");
    EXPECT_EQ(items[static_cast<size_t>(entry)]->curState, ShopItemState::Used);
    EXPECT_EQ(items[0]->curState, ShopItemState::Unlock) << "the previously equipped entry";
    if (hammer) {
      EXPECT_GT(Profile().HammerUnlockData[static_cast<size_t>(position)], 0);
      EXPECT_EQ(Profile().CurHammer(), position);
    } else {
      EXPECT_GT(Profile().SkinUnlockData[static_cast<size_t>(position)], 0);
      EXPECT_EQ(Profile().CurSkin(), position);
    }
  }
}

// Gem unlocks: exactly the price is enough and leaves nothing; one gem short opens the
// not-enough popup for gems and changes nothing.
TEST(Shop, GemUnlockPaysOrSaysNotEnough) {
  for (int shortBy : {0, 1}) {
    SCOPED_TRACE(shortBy ? "one gem short" : "exactly the price");
    Opened o;
    ASSERT_NE(o.shop, nullptr);
    ShopUIControllerTolvik* s = o.shop;
    int entry = FirstLocked(s->amongSkinId);
    int position = s->amongSkinId[static_cast<size_t>(entry)];
    int price = Data().SeekerSkinData->Data[static_cast<size_t>(position)].GemPrice;
    Profile().SetNumGem(price - shortBy);
    const int skinBefore = Profile().CurSkin();
    Tap(s->skinItem[static_cast<size_t>(entry)]);
    s->OnGemUnlockButtonClick();
    if (shortBy == 0) {
      EXPECT_EQ(Profile().NumGem(), 0);
      EXPECT_EQ(Profile().CurSkin(), position);
      EXPECT_EQ(Actions(s), "M");
      EXPECT_EQ(o.sw.Probe("NotEnoughPopup"), nullptr);
    } else {
      EXPECT_EQ(Profile().NumGem(), price - 1);
      EXPECT_EQ(Profile().CurSkin(), skinBefore);
      EXPECT_EQ(Profile().SkinUnlockData[static_cast<size_t>(position)], 0);
      auto* popup = o.sw.Probe("NotEnoughPopup");
      ASSERT_NE(popup, nullptr);
      ASSERT_EQ(popup->inits.size(), 1u);
      EXPECT_EQ(std::any_cast<int>(popup->inits[0].at(0)), static_cast<int>(CurrencyTolvik::Gem));
    }
  }
}

// The random builder costs 2000 coins, paid before the roll opens with the builder list;
// 1999 coins open the not-enough popup for coins and pay nothing.
TEST(Shop, RandomUnlockTakesExactlyItsPriceFirst) {
  for (int coins : {2000, 1999}) {
    SCOPED_TRACE(coins);
    Opened o;
    ASSERT_NE(o.shop, nullptr);
    ShopUIControllerTolvik* s = o.shop;
    s->OnRoboxButtonClick();
    Tap(s->skinItem[static_cast<size_t>(FirstLocked(s->roboxSkinId))]);
    Profile().SetNumCoin(coins);
    s->OnRandomUnlockButtonClick();
    auto* roll = o.sw.Roll();
    if (coins == 2000) {
      EXPECT_EQ(Profile().NumCoin(), 0);
      ASSERT_NE(roll, nullptr);
      EXPECT_TRUE(Shown(roll));
      EXPECT_EQ(roll->curType, 0);
      EXPECT_TRUE(static_cast<bool>(roll->onComplete));
    } else {
      EXPECT_EQ(Profile().NumCoin(), 1999);
      EXPECT_EQ(roll, nullptr);
      auto* popup = o.sw.Probe("NotEnoughPopup");
      ASSERT_NE(popup, nullptr);
      EXPECT_EQ(std::any_cast<int>(popup->inits.at(0).at(0)), static_cast<int>(CurrencyTolvik::Coin));
    }
  }
}

// The roll's answer selects the won builder, unlocks and equips it.
TEST(Shop, RollResultIsUnlockedAndEquipped) {
  Opened o;
  ASSERT_NE(o.shop, nullptr);
  ShopUIControllerTolvik* s = o.shop;
  s->OnRoboxButtonClick();
  const int entry = static_cast<int>(s->roboxSkinId.size()) - 1;
  const int won = s->roboxSkinId.back();
  s->OnRandomDone(won);
  EXPECT_EQ(Profile().CurSkin(), won);
  EXPECT_GT(Profile().SkinUnlockData[static_cast<size_t>(won)], 0);
  EXPECT_EQ(s->skinItem[static_cast<size_t>(entry)]->curState, ShopItemState::Used);
  EXPECT_EQ(Actions(s), "M");
}

// Equipping a builder while a crew skin is equipped leaves the crew grid's widgets as they
// were (the same widgets show the builders now); showing the crew again refreshes them.
TEST(Shop, EquippingAnotherFamilyLeavesTheOtherWidgetsAlone) {
  Opened o;
  ASSERT_NE(o.shop, nullptr);
  ShopUIControllerTolvik* s = o.shop;
  const int crewEquipped = Profile().CurSkin();
  auto crewAt = std::find(s->amongSkinId.begin(), s->amongSkinId.end(), crewEquipped);
  ASSERT_NE(crewAt, s->amongSkinId.end()) << "a fresh profile wears a crew skin";
  const size_t crewEntry = static_cast<size_t>(crewAt - s->amongSkinId.begin());
  s->OnRoboxButtonClick();
  const int builder = s->roboxSkinId[2];
  Profile().SkinUnlockData[static_cast<size_t>(builder)] = 1;
  s->SetupSkinList(s->roboxSkinId);
  std::vector<ShopItemState> before;
  for (auto* item : s->skinItem) before.push_back(item->curState);
  Tap(s->skinItem[2]);
  s->OnEquipButtonClick();
  EXPECT_EQ(Profile().CurSkin(), builder);
  for (size_t i = 0; i < s->skinItem.size(); ++i)
    EXPECT_EQ(s->skinItem[i]->curState, i == 2 ? ShopItemState::Used : before[i]) << "widget " << i;
  s->OnAmongButtonClick(true);
  EXPECT_EQ(s->skinItem[crewEntry]->curState, ShopItemState::Unlock);
}

// The hammer tab: the equipped skin's seeker model holding the equipped hammer, turned to
// −50 degrees, and no family buttons.
TEST(Shop, HammerTabPreview) {
  Opened o;
  ASSERT_NE(o.shop, nullptr);
  ShopUIControllerTolvik* s = o.shop;
  Profile().UnlockHammer(3);
  s->OnHammerButtonClick();
  ShopDemoControllerTolvik* demo = s->demo;
  ASSERT_TRUE(demo->playerModel);
  const auto& skin = Data().SeekerSkinData->Data[static_cast<size_t>(Profile().CurSkin())];
  const auto& kind = PoolManagerTolvik::Ins->objectsPool[static_cast<size_t>(skin.PoolId)];
  EXPECT_NE(std::find(kind.begin(), kind.end(), demo->playerModel.get()), kind.end()) << "not the seeker model";
  EXPECT_NEAR(Yaw(demo->pivot()), GameplayConstantTolvik::ShopHammerDemoRotate, 0.01f);
  EXPECT_FLOAT_EQ(demo->targetAngle.y, GameplayConstantTolvik::ShopHammerDemoRotate);
  const int held = Data().HammerSkinData->Data[3].ObjectId;
  const auto& rack = demo->playerModel->hammerObject;
  for (size_t i = 0; i < rack.size(); ++i)
    if (rack[i]) EXPECT_EQ(rack[i]->activeSelf(), static_cast<int>(i) == held) << "hammer " << i;
  for (auto* pair : {&s->amongButton, &s->roboxButton, &s->pokemonButton})
    for (eng::GameObject* go : *pair) EXPECT_FALSE(Shown(go));
  // A tapped hammer goes into the same model's hand.
  AnimModelControllerTolvik* model = demo->playerModel.get();
  Tap(s->hammerItem[5]);
  EXPECT_EQ(demo->playerModel.get(), model);
  const int tapped = Data().HammerSkinData->Data[5].ObjectId;
  for (size_t i = 0; i < rack.size(); ++i)
    if (rack[i]) EXPECT_EQ(rack[i]->activeSelf(), static_cast<int>(i) == tapped) << "hammer " << i;
}

// Dragging turns the preview by the drag times rotateSpeed, a fixed share per frame; with the
// game paused (time scale 0) it holds still.
TEST(Shop, DragTurnsThePreview) {
  Opened o;
  ASSERT_NE(o.shop, nullptr);
  ShopDemoControllerTolvik* demo = o.shop->demo;
  ShopRotateInputControllerTolvik* drag = demo->rotateImage;
  ASSERT_NE(drag, nullptr);
  eng::PointerEventData e;
  e.position = {400, 300};
  drag->OnPointerDown(e);
  drag->PointerMove({440, 300});
  drag->PointerMove({480, 310});
  drag->OnPointerUp(e);
  const float target = -80 * demo->rotateSpeed;
  EXPECT_FLOAT_EQ(demo->targetAngle.y, target);
  o.sw.world().time().timeScale = 0;
  o.sw.test().Step(10);
  EXPECT_NEAR(Yaw(demo->pivot()), 0.0f, 0.01f);
  o.sw.world().time().timeScale = 1;
  o.sw.test().Step(1);
  EXPECT_NEAR(Yaw(demo->pivot()), target * demo->rotateSpeed, 0.5f);
  o.sw.test().Step(60);
  EXPECT_NEAR(Yaw(demo->pivot()), target, demo->thresold + 0.01f);
  drag->PointerMove({600, 300});  // moves without a finger down do nothing
  EXPECT_FLOAT_EQ(demo->targetAngle.y, target);
}

// The preview hands its model back when the shop hides, so a match can lend it out; a model
// the pool has lent to someone else since is never taken back by the preview.
TEST(Shop, PreviewModelGoesBackToThePoolAndOnlyItsOwn) {
  Opened o;
  ASSERT_NE(o.shop, nullptr);
  ShopDemoControllerTolvik* demo = o.shop->demo;
  AnimModelControllerTolvik* model = demo->playerModel.get();
  ASSERT_NE(model, nullptr);
  const int layerBefore = model->transform()->GetChild(0)->gameObject()->layer();
  o.shop->Close();
  EXPECT_FALSE(demo->playerModel);
  EXPECT_FALSE(model->gameObject()->activeSelf()) << "still out of the pool";
  EXPECT_NE(model->gameObject()->layer(), ShopDemoControllerTolvik::kPreviewLayer);
  (void)layerBefore;

  o.shop = o.sw.OpenShop();
  model = demo->playerModel.get();
  ASSERT_NE(model, nullptr);
  // A match set-up recycles everything and a bot takes the same model.
  PoolManagerTolvik::Ins->RecycleAll();
  eng::GameObject* bot = o.sw.world().CreateGameObject("Bot");
  model->transform()->SetParent(bot->transform(), false);
  model->gameObject()->SetActive(true);
  o.shop->OnHammerButtonClick();  // shows another model and lets the old one go
  EXPECT_TRUE(model->gameObject()->activeSelf()) << "the preview took back the bot's model";
  EXPECT_EQ(model->transform()->parent(), bot->transform());
}

// The arrows: none for the hammers (they fit); for the longer crew list the down arrow at the
// top, both in the middle, the up arrow at the bottom.
TEST(Shop, ScrollArrowsFollowTheList) {
  Opened o;
  ASSERT_NE(o.shop, nullptr);
  ShopUIControllerTolvik* s = o.shop;
  auto* arrows = s->skinGroup->GetComponent<ShopScrollArrowControllerTolvik>();
  ASSERT_NE(arrows, nullptr);
  ASSERT_TRUE(arrows->ContentOverflows()) << "the crew list should need scrolling in the shipped layout";
  EXPECT_FALSE(Shown(arrows->upArrow));
  EXPECT_TRUE(Shown(arrows->downArrow));
  struct Case {
    float y;
    bool up, down;
  } cases[] = {{1.0f, false, true}, {0.8f, false, true}, {0.5f, true, true}, {0.2f, true, false}, {0.0f, true, false}};
  for (const Case& c : cases) {
    arrows->UpdatePos(c.y);
    EXPECT_EQ(Shown(arrows->upArrow), c.up) << c.y;
    EXPECT_EQ(Shown(arrows->downArrow), c.down) << c.y;
  }
  s->OnHammerButtonClick();
  o.sw.test().Step(3);
  auto* hammerArrows = s->hammerGroup->GetComponent<ShopScrollArrowControllerTolvik>();
  EXPECT_FALSE(hammerArrows->ContentOverflows());
  EXPECT_FALSE(Shown(hammerArrows->upArrow));
  EXPECT_FALSE(Shown(hammerArrows->downArrow));
  for (float y : {1.0f, 0.5f, 0.0f}) {
    hammerArrows->UpdatePos(y);
    EXPECT_FALSE(Shown(hammerArrows->upArrow) || Shown(hammerArrows->downArrow)) << y;
  }
}

// Leaving: every handler does nothing while the opening slides in; the close goes back to
// Home once, however often it is tapped.
TEST(Shop, OpeningBlocksHandlersAndLeavingGoesHomeOnce) {
  ShopWorld sw;
  ASSERT_TRUE(sw.Boot());
  auto* s = dynamic_cast<ShopUIControllerTolvik*>(sw.canvas->OpenUI("ShopPopup", {}, 99));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isAnimRuning);
  s->OnHammerButtonClick();
  s->OnCloseButtonClick();
  EXPECT_EQ(s->curShopType, ShopType::Skin);
  ASSERT_TRUE(sw.test().StepUntil([s] { return !s->isAnimRuning; }, 3));
  s->OnCloseButtonClick();
  s->OnCloseButtonClick();
  ASSERT_TRUE(sw.test().StepUntil([s] { return !Shown(s); }, 3));
  sw.test().Step(5);
  auto* home = sw.Probe("Home");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->inits.size(), 1u);
  EXPECT_TRUE(Shown(home));
}

// Through the ad manager: a video watched to the end counts and pays its gem only when it
// ends; one closed early (or none to show) changes nothing.
TEST(Shop, VideoClosedEarlyChangesNothing) {
  struct Case {
    sdk::ads::Viewer viewer;
    int counted;
  } cases[] = {{sdk::ads::Viewer::Watch, 1}, {sdk::ads::Viewer::CloseEarly, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counted ? "watched" : "closed early");
    ShopWorld sw(5);
    auto* sim = sw.world().GetService<sdk::ads::AdsSimulator>();
    ASSERT_NE(sim, nullptr);
    sdk::ads::AdsSimulatorConfig cfg = sim->config();
    cfg.initLatency = 0.1;
    cfg.viewer = c.viewer;
    cfg.closeEarlyAfter = 0.3;
    cfg.rewarded.fillRate = 1;
    cfg.rewarded.displayFailRate = 0;
    cfg.rewarded.minLatency = cfg.rewarded.maxLatency = 0.2;
    cfg.rewarded.duration = 1;
    sim->SetConfig(cfg);
    ASSERT_NE(sw.world().Instantiate("Prefabs/Managers/AdManager"), nullptr);
    ASSERT_TRUE(sw.Boot());
    auto* ads = API::Ads::AdManager::Ins;
    ASSERT_TRUE(sw.test().StepUntil([&] { return ads->IsRewardVideoAvailable(); }, 10));
    ShopUIControllerTolvik* s = sw.OpenShop();
    ASSERT_NE(s, nullptr);
    const int entry = FirstLocked(s->amongSkinId);
    const int position = s->amongSkinId[static_cast<size_t>(entry)];
    Tap(s->skinItem[static_cast<size_t>(entry)]);
    const int gems = Profile().NumGem();
    s->OnAdsUnlockButtonClick();
    EXPECT_EQ(Profile().VideoSkinUnlockData[static_cast<size_t>(position)], 0) << "counted before the video ended";
    sw.test().StepSeconds(6);
    EXPECT_EQ(Profile().NumGem(), gems + c.counted);
    EXPECT_EQ(Profile().VideoSkinUnlockData[static_cast<size_t>(position)], c.counted);
    EXPECT_EQ(s->videoPriceText->text(),
              std::to_string(c.counted) + "/" + std::to_string(Data().SeekerSkinData->Data[static_cast<size_t>(position)].VideoPrice));
  }
}
