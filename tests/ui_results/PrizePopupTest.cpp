// The prize popup in both modes on its shipped template: the entries it shows and reuses,
// the claim mode that closes by itself, the video mode that grants only after a watched
// video (with its bonus gem), and no thanks.
#include <gtest/gtest.h>

#include "ResultsTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/HiderSkinDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/results/PrizeItemControllerTolvik.h"
#include "game/ui/results/PrizePopupControllerTolvik.h"

using namespace resultstest;
using matchtest::MatchWorld;
using API::UI::UIConfigTolvik;

namespace {

const char* kPopupPath = "CanvasManager/UI/Popup/PrizePopup";

PrizePopupControllerTolvik* OpenPrize(MatchWorld& mw, std::vector<PrizeDataTolvik> prizes, int mode) {
  mw.canvas->OpenUI(UIConfigTolvik::Prize, {std::move(prizes), mode}, 99);
  return ScreenAs<PrizePopupControllerTolvik>(mw, UIConfigTolvik::Prize);
}
// Opens and lets the slide-in finish.
PrizePopupControllerTolvik* OpenSettled(MatchWorld& mw, std::vector<PrizeDataTolvik> prizes, int mode) {
  PrizePopupControllerTolvik* popup = OpenPrize(mw, std::move(prizes), mode);
  if (popup) mw.test().StepUntil([&] { return !popup->isAnimRuning; }, 2);
  return popup;
}
int SkinId(const std::string& name) {
  const auto& rows = StaticDataManagerTolvik::Ins->HiderSkinData->Data;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Claim mode: every prize has an entry (amount shown for coins and gems, hidden for items),
// only the claim button shows, nothing is granted, and entries are reused on the next opening.
TEST(PrizePopup, ClaimModeShowsTheGrantedPrizesAndReusesEntries) {
  MatchWorld mw(11);
  ASSERT_TRUE(BootPastLoading(mw));
  auto* profile = DynamicDataManagerTolvik::Ins;
  const int coins = profile->NumCoin(), gems = profile->NumGem();
  PrizePopupControllerTolvik* popup =
      OpenSettled(mw, {Prize(PrizeTypeTolvik::Coin, "250", "UI/Icons/Coin"), Prize(PrizeTypeTolvik::Gem, "5"),
                       Prize(PrizeTypeTolvik::Skin, "Lime Pod", "Textures/UI/Shop/Skins/LimePod")},
                  0);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->items.size(), 3u);
  PrizeItemControllerTolvik* coin = popup->items[0].get();
  EXPECT_EQ(coin->numItem->text(), "250");
  EXPECT_TRUE(Shown(coin->numItem->gameObject()));
  EXPECT_EQ(popup->items[1]->numItem->text(), "5");
  PrizeItemControllerTolvik* skin = popup->items[2].get();
  EXPECT_FALSE(Shown(skin->numItem->gameObject()));
  EXPECT_EQ(skin->nameItem->text(), "Lime Pod");
  for (auto& item : popup->items) EXPECT_NE(item->iconItem->sprite, nullptr) << "a prize without a picture";
  EXPECT_TRUE(Shown(popup->claimButton->gameObject()));
  EXPECT_FALSE(Shown(popup->videoButton->gameObject()));
  EXPECT_FALSE(Shown(popup->noThanksButton->gameObject()));
  EXPECT_EQ(profile->NumCoin(), coins);
  EXPECT_EQ(profile->NumGem(), gems);

  popup->OnClaimButtonClick();
  EXPECT_FALSE(Shown(popup->gameObject()));
  PrizeItemControllerTolvik* first = popup->items[0].get();
  OpenSettled(mw, {Prize(PrizeTypeTolvik::Gem, "12")}, 0);
  ASSERT_EQ(popup->items.size(), 3u);
  EXPECT_EQ(popup->items[0].get(), first);
  EXPECT_EQ(first->numItem->text(), "12");
  EXPECT_FALSE(popup->items[1]->gameObject()->activeSelf());
  EXPECT_FALSE(popup->items[2]->gameObject()->activeSelf());
}

// Claim mode closes itself between 3 and 5 s after opening; a claim closes it at once, and a
// timer left from an earlier opening never closes a later one early.
TEST(PrizePopup, ClaimModeClosesByItselfWithinThreeToFiveSeconds) {
  for (uint64_t seed : {21u, 22u, 23u, 24u}) {
    SCOPED_TRACE(seed);
    MatchWorld mw(seed);
    ASSERT_TRUE(BootPastLoading(mw));
    PrizePopupControllerTolvik* popup = OpenPrize(mw, {Prize(PrizeTypeTolvik::Coin, "100")}, 0);
    ASSERT_NE(popup, nullptr);
    mw.test().StepSeconds(2.95);
    EXPECT_TRUE(Shown(popup->gameObject()));
    double closedAfter = 2.95;
    while (Shown(popup->gameObject()) && closedAfter < 6) {
      mw.test().Step();
      closedAfter += 1.0 / 60;
    }
    EXPECT_GE(closedAfter, 3.0);
    EXPECT_LE(closedAfter, 5.05);
  }
  MatchWorld mw(25);
  ASSERT_TRUE(BootPastLoading(mw));
  PrizePopupControllerTolvik* popup = OpenSettled(mw, {Prize(PrizeTypeTolvik::Coin, "100")}, 0);
  mw.test().StepSeconds(1);
  eng::UiDriver driver(mw.world());
  std::vector<eng::UiStep> steps;
  std::string error;
  ASSERT_TRUE(eng::UiDriver::Parse(std::string("tap ") + kPopupPath + "/Content/Window/ClaimSlot/ClaimButton\n", "claim",
                                   &steps, &error))
      << error;
  driver.SetSteps(std::move(steps));
  ASSERT_TRUE(driver.Run([&] { mw.test().Step(); }, 5)) << driver.failure();
  EXPECT_FALSE(Shown(popup->gameObject()));
  // Opened again as an offer: the claim-mode timer of the first opening is gone.
  OpenPrize(mw, {Prize(PrizeTypeTolvik::Coin, "100")}, 1);
  mw.test().StepSeconds(6);
  EXPECT_TRUE(Shown(popup->gameObject()));
}

// Video mode: a watched video grants every prize (the skin unlocked and equipped) and one
// bonus gem and closes; no ad manager counts as watched; a video closed early grants nothing
// and leaves the offer; no thanks grants nothing. Each tap is logged for the current map.
TEST(PrizePopup, VideoModeGrantsOnlyAfterAWatchedVideo) {
  enum class Tap { Video, NoThanks };
  struct Case {
    const char* name;
    std::optional<sdk::ads::Viewer> ads;  // none: no ad manager
    Tap tap;
    bool granted;
    const char* event;
  } cases[] = {
      {"no ad manager", std::nullopt, Tap::Video, true, "reward_level"},
      {"watched", sdk::ads::Viewer::Watch, Tap::Video, true, "reward_level"},
      {"closed early", sdk::ads::Viewer::CloseEarly, Tap::Video, false, "reward_level"},
      {"no thanks", std::nullopt, Tap::NoThanks, false, "nothank_level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchWorld mw(31);
    if (c.ads) ASSERT_TRUE(AddAds(mw, *c.ads));
    ASSERT_TRUE(BootPastLoading(mw));
    auto* profile = DynamicDataManagerTolvik::Ins;
    ASSERT_FALSE(profile->IsSkinUnlock("Lime Pod"));
    const int coins = profile->NumCoin(), gems = profile->NumGem();
    PrizePopupControllerTolvik* popup = OpenSettled(
        mw, {Prize(PrizeTypeTolvik::Skin, "Lime Pod"), Prize(PrizeTypeTolvik::Coin, "40"), Prize(PrizeTypeTolvik::Gem, "2")}, 1);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(Shown(popup->claimButton->gameObject()));
    EXPECT_TRUE(Shown(popup->videoButton->gameObject()));
    EXPECT_TRUE(Shown(popup->noThanksButton->gameObject()));
    if (c.tap == Tap::Video)
      popup->OnVideoButtonClick();
    else
      popup->OnNoThanksButtonClick();
    mw.test().StepSeconds(4);
    EXPECT_EQ(profile->IsSkinUnlock("Lime Pod"), c.granted);
    EXPECT_EQ(profile->NumCoin(), coins + (c.granted ? 40 : 0));
    EXPECT_EQ(profile->NumGem(), gems + (c.granted ? 3 : 0));
    if (c.granted) EXPECT_EQ(profile->CurSkin(), SkinId("Lime Pod"));
    const bool stays = c.tap == Tap::Video && !c.granted;
    EXPECT_EQ(Shown(popup->gameObject()), stays);
    if (stays) {
      EXPECT_TRUE(Shown(popup->videoButton->gameObject()));
      EXPECT_TRUE(Shown(popup->noThanksButton->gameObject()));
    }
    auto events = EventsStartingWith(mw, c.event);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("ui=prize"), std::string::npos) << events[0];
  }
}

// While the popup slides in its buttons do nothing.
TEST(PrizePopup, TapsDuringTheSlideInAreIgnored) {
  MatchWorld mw(41);
  ASSERT_TRUE(BootPastLoading(mw));
  auto* profile = DynamicDataManagerTolvik::Ins;
  const int gems = profile->NumGem();
  PrizePopupControllerTolvik* popup = OpenPrize(mw, {Prize(PrizeTypeTolvik::Gem, "3")}, 1);
  mw.test().Step();
  ASSERT_TRUE(popup->isAnimRuning);
  popup->OnVideoButtonClick();
  popup->OnNoThanksButtonClick();
  mw.test().Step();
  EXPECT_EQ(profile->NumGem(), gems);
  EXPECT_TRUE(Shown(popup->gameObject()));
}
