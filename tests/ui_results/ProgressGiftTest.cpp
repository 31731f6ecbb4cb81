// The progress gift inside the win popup: fills of thirds, the offer on the third counted
// win, an item obtained elsewhere skipped, nothing left to win.
#include <gtest/gtest.h>

#include "ResultsTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/ProgressGiftDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/results/PrizePopupControllerTolvik.h"
#include "game/ui/results/ProgressGiftControllerTolvik.h"
#include "game/ui/results/WinPopupControllerTolvik.h"

using namespace resultstest;
using matchtest::MatchWorld;
using API::UI::UIConfigTolvik;

namespace {

// content/Data/ProgressGiftDatabase.json: gift 0 is the skin "Lime Pod", gift 1 the hammer
// "Squeaky Hammer".
WinPopupControllerTolvik* OpenWin(MatchWorld& mw) {
  mw.canvas->OpenUI(UIConfigTolvik::Win, {10, 1, Team::Hider}, 99);
  return ScreenAs<WinPopupControllerTolvik>(mw, UIConfigTolvik::Win);
}
// Steps until the win popup's buttons wake (the slide-in and the gift are done).
bool Settle(MatchWorld& mw, WinPopupControllerTolvik* win) {
  return mw.test().StepUntil([&] { return Shown(win->gameObject()) && !win->isAnimRuning; }, 3);
}
PrizePopupControllerTolvik* PrizeShown(MatchWorld& mw) {
  auto* p = ScreenAs<PrizePopupControllerTolvik>(mw, UIConfigTolvik::Prize);
  return p && Shown(p->gameObject()) ? p : nullptr;
}

}  // namespace

TEST(ProgressGift, PercentRoundsHalvesToEven) {
  struct Case {
    float fill;
    const char* text;
  } cases[] = {{0, "0%"}, {1.0f / 3, "33%"}, {2.0f / 3, "67%"}, {1, "100%"}, {0.125f, "12%"}, {0.135f, "14%"}};
  for (const Case& c : cases) EXPECT_EQ(ProgressGiftControllerTolvik::PercentText(c.fill), c.text) << c.fill;
}

// First win: 0% → 33%, no offer. Third win: 67% → 100%, the offer opens with that skin and
// the gift moves on; accepting grants the skin (equipped) and one gem. The fourth win starts
// again at 0% toward the next gift.
TEST(ProgressGift, ThirdWinFillsTheGiftAndOffersIt) {
  MatchWorld mw(81);
  ASSERT_TRUE(BootPastLoading(mw));
  auto* profile = DynamicDataManagerTolvik::Ins;
  ASSERT_EQ(profile->TotalWinNum(), 0);
  WinPopupControllerTolvik* win = OpenWin(mw);
  ProgressGiftControllerTolvik* gift = win->progressGift.get();
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(gift->transform()->localScale().x, 0.0f);
  ASSERT_TRUE(mw.test().StepUntil([&] { return gift->IsAnimating(); }, 2));
  EXPECT_TRUE(win->isAnimRuning) << "inert while the gift animates";
  win->OnVideoButtonClick();
  ASSERT_TRUE(Settle(mw, win));
  EXPECT_TRUE(Shown(win->gameObject())) << "a tap while the gift animated was taken";
  EXPECT_EQ(gift->curPrize.Value, "Lime Pod");
  EXPECT_EQ(gift->percentText->text(), "33%");
  EXPECT_FLOAT_EQ(gift->fillImage->fillAmount(), 1.0f / 3);
  EXPECT_FLOAT_EQ(gift->transform()->localScale().x, 1.5f);
  EXPECT_EQ(profile->TotalWinNum(), 1);
  EXPECT_EQ(PrizeShown(mw), nullptr);

  win->Close();
  profile->SetTotalWinNum(2);
  win = OpenWin(mw);
  ASSERT_TRUE(Settle(mw, win));
  EXPECT_EQ(gift->percentText->text(), "100%");
  EXPECT_EQ(profile->TotalWinNum(), 3);
  EXPECT_EQ(profile->CurProgressGift(), 1) << "the gift moves on when the offer opens";
  PrizePopupControllerTolvik* offer = PrizeShown(mw);
  ASSERT_NE(offer, nullptr);
  EXPECT_NE(offer->mode, 0);
  ASSERT_EQ(offer->prizeData.size(), 1u);
  EXPECT_EQ(offer->prizeData[0].Value, "Lime Pod");
  const int gems = profile->NumGem();
  ASSERT_TRUE(mw.test().StepUntil([&] { return !offer->isAnimRuning; }, 2));
  offer->OnVideoButtonClick();
  EXPECT_TRUE(profile->IsSkinUnlock("Lime Pod"));
  EXPECT_EQ(profile->NumGem(), gems + 1);

  win->Close();
  win = OpenWin(mw);
  ASSERT_TRUE(Settle(mw, win));
  EXPECT_EQ(gift->curPrize.Value, "Squeaky Hammer");
  EXPECT_EQ(gift->percentText->text(), "33%");
}

// A gift obtained elsewhere before its third win is skipped; the count goes on.
TEST(ProgressGift, GiftObtainedElsewhereIsSkippedAndTheCountGoesOn) {
  MatchWorld mw(82);
  ASSERT_TRUE(BootPastLoading(mw));
  auto* profile = DynamicDataManagerTolvik::Ins;
  profile->SetTotalWinNum(1);
  profile->UnlockSkin(std::string("Lime Pod"));
  WinPopupControllerTolvik* win = OpenWin(mw);
  ASSERT_TRUE(Settle(mw, win));
  EXPECT_EQ(win->progressGift->curPrize.Value, "Squeaky Hammer");
  EXPECT_EQ(profile->CurProgressGift(), 1);
  EXPECT_EQ(win->progressGift->percentText->text(), "67%");
  EXPECT_EQ(profile->TotalWinNum(), 2);
}

// Nothing left from CurProgressGift on: the buttons wake at once, no win is counted and the
// widget stays invisible.
TEST(ProgressGift, NothingLeftCountsNoWinAndStaysInvisible) {
  MatchWorld mw(83);
  ASSERT_TRUE(BootPastLoading(mw));
  auto* profile = DynamicDataManagerTolvik::Ins;
  for (const auto& g : StaticDataManagerTolvik::Ins->ProgressGiftData->PrizeData) {
    if (g.PrimaryPrize.Type == PrizeTypeTolvik::Skin) profile->UnlockSkin(g.PrimaryPrize.Value);
    if (g.PrimaryPrize.Type == PrizeTypeTolvik::Hammer) profile->UnlockHammer(g.PrimaryPrize.Value);
  }
  profile->SetTotalWinNum(4);
  WinPopupControllerTolvik* win = OpenWin(mw);
  ASSERT_TRUE(mw.test().StepUntil([&] { return !win->isAnimRuning; }, 2));
  mw.test().StepSeconds(1);
  EXPECT_EQ(win->progressGift->transform()->localScale().x, 0.0f);
  EXPECT_EQ(profile->TotalWinNum(), 4);
  EXPECT_EQ(PrizeShown(mw), nullptr);
}
