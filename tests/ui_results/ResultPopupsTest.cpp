// The win, lose and consolation popups on their shipped templates, with the real catalogue,
// profile and match controller: the base prizes paid on opening, the multiplier arrow and its
// zones, the plus texts, the video and decline flows, revival and extra time, and the taps
// that must do nothing while a popup slides or the progress gift animates.
#include <gtest/gtest.h>

#include "ResultsTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/results/LoseCoinPopupControllerTolvik.h"
#include "game/ui/results/LosePopupControllerTolvik.h"
#include "game/ui/results/MultiplierArrow.h"
#include "game/ui/results/WinPopupControllerTolvik.h"

using namespace resultstest;
using matchtest::MatchWorld;
using API::UI::UIConfigTolvik;

namespace {

constexpr int kHouse = 0;

float ArrowX(const eng::Ref<eng::RectTransform>& arrow) { return arrow->anchoredPosition().x; }
template <class Popup>
bool StepUntilArrowIn(MatchWorld& mw, Popup* popup, float from, float to) {
  return mw.test().StepUntil([&] { return ArrowX(popup->arrow) >= from && ArrowX(popup->arrow) < to; }, 3);
}
// No progress gift left to win, so the win popup's buttons wake as soon as it is in place.
void OwnEveryGift() { DynamicDataManagerTolvik::Ins->SetCurProgressGift(1000); }

}  // namespace

// The zones of the arrow bar, at their bounds, both ends and the middle.
TEST(MultiplierArrow, ZonesByArrowPosition) {
  struct Case {
    float x;
    int multiplier;
  } cases[] = {{1, 2},       {10, 2},  {85.8f, 2},  {85.9f, 5},  {100, 5},   {163.7f, 5}, {163.8f, 6}, {200, 6},
               {241.7f, 6},  {241.8f, 4}, {323.7f, 4}, {323.8f, 2}, {354, 2}, {400, 2}};
  for (const Case& c : cases) EXPECT_EQ(MultiplierArrow::MultiplierAt(c.x), c.multiplier) << "x = " << c.x;
}

// The worked win: 100 coins and 2 gems paid on opening; the arrow in the x6 zone reads +500;
// a watched video there ends with 600 coins and 3 gems in all, and the popup leaves to Home.
TEST(WinPopup, VideoAtTheSixZoneGivesSixTimesTheCoinsAndAGem) {
  MatchWorld mw(51);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Hider));
  OwnEveryGift();
  auto* profile = DynamicDataManagerTolvik::Ins;
  const int coins = profile->NumCoin(), gems = profile->NumGem();
  mw.canvas->OpenUI(UIConfigTolvik::Win, {100, 2, Team::Hider}, 99);
  auto* win = ScreenAs<WinPopupControllerTolvik>(mw, UIConfigTolvik::Win);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(profile->NumCoin(), coins + 100) << "the base prize is paid on opening";
  EXPECT_EQ(profile->NumGem(), gems + 2);
  EXPECT_EQ(win->titleText->text(), "HIDERS WIN!");
  EXPECT_EQ(win->noThanksButton->transform()->localScale().x, 0.0f);

  // Sliding in: a tap does nothing.
  ASSERT_TRUE(win->isAnimRuning);
  win->OnVideoButtonClick();
  win->OnNoThanksButtonClick();
  mw.test().Step();
  EXPECT_EQ(profile->NumCoin(), coins + 100);
  EXPECT_TRUE(Shown(win->gameObject()));

  ASSERT_TRUE(mw.test().StepUntil([&] { return !win->isAnimRuning; }, 2));
  EXPECT_EQ(win->baseRewardCoinNum->text(), "100");
  EXPECT_EQ(win->baseRewardGemNum->text(), "2");
  ASSERT_TRUE(StepUntilArrowIn(mw, win, 163.8f, 241.8f));
  EXPECT_EQ(win->GetRewardNum(), 6);
  EXPECT_EQ(win->coinPlusText->text(), "+500");
  win->OnVideoButtonClick();  // no ad manager: the video counts as watched
  const float stoppedAt = ArrowX(win->arrow);
  mw.test().StepSeconds(0.5);
  EXPECT_EQ(ArrowX(win->arrow), stoppedAt) << "the arrow stops where the video was taken";
  EXPECT_EQ(profile->NumCoin(), coins + 600);
  EXPECT_EQ(profile->NumGem(), gems + 3);
  const int homeBefore = mw.Opened(UIConfigTolvik::Home);
  ASSERT_TRUE(mw.test().StepUntil([&] { return !Shown(win->gameObject()); }, 5));
  EXPECT_EQ(mw.Opened(UIConfigTolvik::Home), homeBefore + 1);
  EXPECT_EQ(mw.gm->CurState, GameState::End);
  EXPECT_EQ(profile->NumCoin(), coins + 600);
  ASSERT_EQ(EventsStartingWith(mw, "reward_level").size(), 1u);
}

// Declining keeps the base prize only; the no-thanks button grows in 2 s after the slide-in
// and is full size half a second later; the seeker title shows for a seeker win.
TEST(WinPopup, NoThanksAppearsLateAndKeepsTheBasePrize) {
  MatchWorld mw(52);
  ASSERT_TRUE(mw.StartMatch(kHouse, Team::Seeker));
  OwnEveryGift();
  auto* profile = DynamicDataManagerTolvik::Ins;
  const int coins = profile->NumCoin(), gems = profile->NumGem();
  mw.canvas->OpenUI(UIConfigTolvik::Win, {40, 1, Team::Seeker}, 99);
  auto* win = ScreenAs<WinPopupControllerTolvik>(mw, UIConfigTolvik::Win);
  EXPECT_EQ(win->titleText->text(), "SEEKERS WIN!");
  ASSERT_TRUE(mw.test().StepUntil([&] { return !win->isAnimRuning; }, 2));
  mw.test().StepSeconds(1.9);
  EXPECT_EQ(win->noThanksButton->transform()->localScale().x, 0.0f);
  mw.test().StepSeconds(0.7);
  EXPECT_FLOAT_EQ(win->noThanksButton->transform()->localScale().x, 1.0f);
  const int homeBefore = mw.Opened(UIConfigTolvik::Home);
  win->OnNoThanksButtonClick();
  win->OnNoThanksButtonClick();
  ASSERT_TRUE(mw.test().StepUntil([&] { return !Shown(win->gameObject()); }, 3));
  mw.test().StepSeconds(1);
  EXPECT_EQ(mw.Opened(UIConfigTolvik::Home), homeBefore + 1);
  EXPECT_EQ(profile->NumCoin(), coins + 40);
  EXPECT_EQ(profile->NumGem(), gems + 1);
  EXPECT_EQ(EventsStartingWith(mw, "nothank_level").size(), 1u);
}

// The lose popup after a real loss: caught shows the revival offer, time up the extra time.
// A revival or extra time sends the match on and counts no loss; a failed video changes
// nothing; declining counts one loss and opens the consolation popup with the coins.
TEST(LosePopup, SecondChancesCountNoLossAndDecliningCountsOne) {
  enum class Tap { Revival, AddTime, NoThanks };
  struct Case {
    const char* name;
    int loseType;
    Tap tap;
    std::optional<sdk::ads::Viewer> ads;
    bool backInMatch;
    int losses;
  } cases[] = {
      {"caught, revival", 0, Tap::Revival, std::nullopt, true, 0},
      {"time up, add time", 1, Tap::AddTime, std::nullopt, true, 0},
      {"caught, revival video closed early", 0, Tap::Revival, sdk::ads::Viewer::CloseEarly, false, 0},
      {"time up, add time watched", 1, Tap::AddTime, sdk::ads::Viewer::Watch, true, 0},
      {"caught, no thanks", 0, Tap::NoThanks, std::nullopt, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchWorld mw(61);
    if (c.ads) ASSERT_TRUE(AddAds(mw, *c.ads));
    ASSERT_TRUE(PlayMatch(mw, kHouse, c.loseType == 0 ? Team::Hider : Team::Seeker));
    auto* profile = DynamicDataManagerTolvik::Ins;
    const int losses = profile->MapSaveData[kHouse].NumLose;
    const int clock = mw.gm->gameplayTime;
    mw.gm->OnLose(c.loseType);
    auto* lose = ScreenAs<LosePopupControllerTolvik>(mw, UIConfigTolvik::Lose);
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(Shown(lose->dieGroup.get()), c.loseType == 0);
    EXPECT_EQ(Shown(lose->timeupGroup.get()), c.loseType != 0);
    EXPECT_TRUE(Shown(lose->revivalExtraFrame.get()) || c.loseType != 0);
    // Sliding in: every button does nothing.
    lose->OnRevivalButtonClick();
    lose->OnAddTimeButtonClick();
    lose->OnNoThankButtonClick();
    mw.test().Step();
    EXPECT_EQ(mw.gm->CurState, GameState::End);
    EXPECT_EQ(profile->MapSaveData[kHouse].NumLose, losses);
    ASSERT_TRUE(mw.test().StepUntil([&] { return !lose->isAnimRuning; }, 2));

    if (c.tap == Tap::Revival) lose->OnRevivalButtonClick();
    if (c.tap == Tap::AddTime) lose->OnAddTimeButtonClick();
    if (c.tap == Tap::NoThanks) lose->OnNoThankButtonClick();
    mw.test().StepSeconds(3);
    EXPECT_EQ(mw.gm->CurState == GameState::Playing, c.backInMatch);
    if (c.backInMatch && c.tap == Tap::AddTime) {  // 20 s more, less what ran since (at most 3 s)
      EXPECT_GE(mw.gm->gameplayTime, clock + 20 - 3);
      EXPECT_LT(mw.gm->gameplayTime, clock + 20);
    }
    EXPECT_EQ(profile->MapSaveData[kHouse].NumLose, losses + c.losses);
    const bool stays = !c.backInMatch && c.tap != Tap::NoThanks;
    EXPECT_EQ(Shown(lose->gameObject()), stays);
    if (stays) EXPECT_EQ(Shown(lose->dieGroup.get()), c.loseType == 0);
    auto* consolation = ScreenAs<LoseCoinPopupControllerTolvik>(mw, UIConfigTolvik::LoseCoin);
    EXPECT_EQ(consolation != nullptr && Shown(consolation->gameObject()), c.tap == Tap::NoThanks);
  }
}

// The consolation example: a map whose win prize is 10 coins gives 3; the arrow in the x5
// zone reads +15 and a watched video ends with 15 coins in all (no gem); then Home.
TEST(LoseCoinPopup, VideoAtTheFiveZoneGivesFiveTimesTheConsolation) {
  MatchWorld mw(71);
  ASSERT_TRUE(PlayMatch(mw, kHouse, Team::Hider));
  auto* profile = DynamicDataManagerTolvik::Ins;
  const int coins = profile->NumCoin(), gems = profile->NumGem();
  mw.canvas->OpenUI(UIConfigTolvik::Lose, {0, kHouse, 3}, 99);
  auto* lose = ScreenAs<LosePopupControllerTolvik>(mw, UIConfigTolvik::Lose);
  ASSERT_TRUE(mw.test().StepUntil([&] { return !lose->isAnimRuning; }, 2));
  lose->OnNoThankButtonClick();
  auto* lc = ScreenAs<LoseCoinPopupControllerTolvik>(mw, UIConfigTolvik::LoseCoin);
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(profile->NumCoin(), coins + 3) << "the consolation is paid on opening";
  EXPECT_EQ(lc->baseRewardCoinNum->text(), "3");
  EXPECT_EQ(lc->noThanksButton->transform()->localScale().x, 0.0f);
  ASSERT_TRUE(mw.test().StepUntil([&] { return !lc->isAnimRuning; }, 2));
  ASSERT_TRUE(StepUntilArrowIn(mw, lc, 85.9f, 163.8f));
  EXPECT_EQ(lc->coinPlusText->text(), "+15");
  lc->OnVideoButtonClick();
  mw.test().StepSeconds(0.5);
  EXPECT_EQ(profile->NumCoin(), coins + 15);
  EXPECT_EQ(profile->NumGem(), gems);
  const int homeBefore = mw.Opened(UIConfigTolvik::Home);
  ASSERT_TRUE(mw.test().StepUntil([&] { return !Shown(lc->gameObject()); }, 5));
  EXPECT_EQ(mw.Opened(UIConfigTolvik::Home), homeBefore + 1);
  EXPECT_EQ(profile->NumCoin(), coins + 15);
}

// The consolation popup's template reveals its no-thanks button, which declines to Home.
TEST(LoseCoinPopup, TemplateRevealsNoThanksWhichLeavesWithTheBaseCoins) {
  MatchWorld mw(72);
  ASSERT_TRUE(BootPastLoading(mw));
  auto* profile = DynamicDataManagerTolvik::Ins;
  const int coins = profile->NumCoin();
  mw.canvas->OpenUI(UIConfigTolvik::LoseCoin, {3}, 99);
  auto* lc = ScreenAs<LoseCoinPopupControllerTolvik>(mw, UIConfigTolvik::LoseCoin);
  mw.test().StepSeconds(3);
  EXPECT_FLOAT_EQ(lc->noThanksButton->transform()->localScale().x, 1.0f);
  lc->OnNoThanksButtonClick();
  ASSERT_TRUE(mw.test().StepUntil([&] { return !Shown(lc->gameObject()); }, 3));
  EXPECT_EQ(profile->NumCoin(), coins + 3);
}
