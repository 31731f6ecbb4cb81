// The daily gift popup on its shipped template, the real catalogue and profile: card
// states through a cycle, free and video claims, backups for owned items, and the clock
// (days missed, a clock set back, a day when the clocks change).
#include <gtest/gtest.h>

#include "RewardsTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/rewards/DailyGiftItemControllerTolvik.h"
#include "game/ui/rewards/DailyGiftPopupControllerTolvik.h"

using rewardtest::At;
using rewardtest::RewardsWorld;
using S = DailyItemState;

namespace {

std::vector<S> States(DailyGiftPopupControllerTolvik* p) {
  std::vector<S> out;
  for (auto* card : p->dailyItem) out.push_back(card->state());
  return out;
}

// Card `current` in state `s`, the ones before it claimed and the ones after it locked.
std::vector<S> Row(int current, S s, int n = 7) {
  std::vector<S> out;
  for (int i = 0; i < n; ++i) out.push_back(i < current ? S::Pass : i == current ? s : S::Lock);
  return out;
}

DailyGiftPopupControllerTolvik* Reopen(RewardsWorld& w, DailyGiftPopupControllerTolvik* p) {
  if (p) p->Close();
  return w.OpenDaily();
}

}  // namespace

// A first run offers card 1 for free; its claim pays it, stores today's midnight and shows
// it in the prize popup, and card 2 then waits for a video. The looks follow the states.
TEST(DailyGift, FirstRunClaimsCardOneThenOffersTheNextForAVideo) {
  RewardsWorld w("2024-03-05T10:00:00.0000000+07:00");
  ASSERT_TRUE(w.Boot());
  auto& profile = w.profile();
  auto* popup = w.OpenDaily();
  ASSERT_NE(popup, nullptr);
  w.SettlePopup();
  ASSERT_EQ(popup->dailyItem.size(), 7u);
  EXPECT_EQ(States(popup), Row(0, S::Current));
  DailyGiftItemControllerTolvik* day1 = popup->dailyItem[0];
  EXPECT_EQ(day1->dayText->text(), "Day1");
  EXPECT_EQ(popup->dailyItem[6]->dayText->text(), "Day7");
  EXPECT_TRUE(day1->button->interactable());
  EXPECT_TRUE(day1->curGroup->activeSelf());
  EXPECT_FALSE(day1->passGroup->activeSelf());
  EXPECT_FALSE(popup->dailyItem[1]->button->interactable());
  EXPECT_TRUE(popup->dailyItem[1]->lockGroup->activeSelf());

  const int coins = profile.NumCoin();
  day1->OnButtonClick();
  EXPECT_EQ(profile.NumCoin(), coins + 100);
  EXPECT_EQ(profile.CurDailyGift(), 1);
  EXPECT_EQ(profile.PreDailyGiftTime().ToRoundTrip(), "2024-03-05T00:00:00.0000000+07:00");
  ASSERT_EQ(w.PrizeOpenings().size(), 1u);
  EXPECT_EQ(w.PrizeOpenings()[0].mode, 0);
  EXPECT_EQ(w.PrizeOpenings()[0].prizes.size(), 1u);
  EXPECT_EQ(States(popup), Row(1, S::Video));
  EXPECT_TRUE(day1->passGroup->activeSelf());
  EXPECT_TRUE(popup->dailyItem[1]->watchButton->gameObject()->activeSelf());
  EXPECT_FALSE(popup->dailyItem[1]->button->interactable());
  day1->OnButtonClick();
  EXPECT_EQ(profile.CurDailyGift(), 1) << "a claimed card does not pay twice";

  // Card 3 has two prizes: both are paid and shown together.
  popup->dailyItem[1]->OnVideoButtonClick();  // no ad manager: granted at once
  const int gems = profile.NumGem();
  popup->dailyItem[2]->OnVideoButtonClick();
  EXPECT_EQ(profile.CurDailyGift(), 3);
  EXPECT_TRUE(profile.IsHammerUnlock("Squeaky Hammer"));
  EXPECT_EQ(profile.NumGem(), gems);
  ASSERT_EQ(w.PrizeOpenings().size(), 3u);
  EXPECT_EQ(w.PrizeOpenings()[2].prizes.size(), 2u);
  EXPECT_EQ(States(popup), Row(3, S::Video));
  EXPECT_EQ(profile.PreDailyGiftTime().ToRoundTrip(), "2024-03-05T00:00:00.0000000+07:00");
}

// After the last card every card reads claimed until the next day, which starts the cycle
// again at card 1; days missed in between never reset the cycle.
TEST(DailyGift, TheCycleRestartsOnlyOnANewDayAfterTheLastCard) {
  RewardsWorld w("2024-03-05T10:00:00.0000000+07:00");
  ASSERT_TRUE(w.Boot());
  auto& profile = w.profile();
  auto* popup = w.OpenDaily();
  popup->dailyItem[0]->OnButtonClick();
  popup->dailyItem[1]->OnVideoButtonClick();
  // Five days later the third card is the free one.
  w.clock().Set(At("2024-03-10T08:00:00.0000000+07:00"));
  popup = Reopen(w, popup);
  EXPECT_EQ(States(popup), Row(2, S::Current));
  for (int i = 2; i < 7; ++i) {
    if (i == 2) popup->dailyItem[size_t(i)]->OnButtonClick();
    else popup->dailyItem[size_t(i)]->OnVideoButtonClick();
  }
  EXPECT_EQ(profile.CurDailyGift(), 7);
  EXPECT_EQ(States(popup), Row(7, S::Pass));
  w.clock().Set(At("2024-03-10T23:59:00.0000000+07:00"));
  popup = Reopen(w, popup);
  EXPECT_EQ(States(popup), Row(7, S::Pass));
  EXPECT_EQ(profile.CurDailyGift(), 7);

  w.clock().Set(At("2024-03-11T00:01:00.0000000+07:00"));
  popup = Reopen(w, popup);
  EXPECT_EQ(States(popup), Row(0, S::Current));
  EXPECT_EQ(profile.CurDailyGift(), 0);
}

// A primary skin the player owns is replaced by its backup, on show and when paid; a
// claim that grants a skin turns later cards with that skin to their backups.
TEST(DailyGift, OwnedItemsShowAndPayTheirBackups) {
  RewardsWorld w;
  ASSERT_TRUE(w.Boot());
  auto& profile = w.profile();
  // Day 6 offers the skin of day 4 too (Mint Pod, else 10 gems).
  auto* data = StaticDataManagerTolvik::Ins;
  auto copy = std::make_shared<DailyGiftDatabaseTolvik>(*data->DailyGiftData);
  copy->PrizeData[5].Prize[0].PrimaryPrize = copy->PrizeData[3].Prize[0].PrimaryPrize;
  const std::string day6Backup = copy->PrizeData[5].Prize[0].BackUpPrize.Value;
  data->DailyGiftData = copy;
  profile.UnlockHammer("Squeaky Hammer");  // day 3: the hammer, else 5 gems
  profile.SetCurDailyGift(2);

  auto* popup = w.OpenDaily();
  DailyGiftItemControllerTolvik* day3 = popup->dailyItem[2];
  EXPECT_EQ(day3->isPrimaryPrize, (std::vector<bool>{true, false}));
  EXPECT_EQ(day3->itemNum[1]->text(), "5");
  EXPECT_TRUE(day3->itemNum[1]->gameObject()->activeSelf());
  const int gems = profile.NumGem();
  day3->OnButtonClick();
  EXPECT_EQ(profile.NumGem(), gems + 5);
  EXPECT_EQ(w.PrizeOpenings().back().prizes[1].Value, "5");

  DailyGiftItemControllerTolvik* day6 = popup->dailyItem[5];
  EXPECT_TRUE(day6->isPrimaryPrize[0]);
  EXPECT_FALSE(day6->itemNum[0]->gameObject()->activeSelf()) << "no amount under a skin";
  popup->dailyItem[3]->OnVideoButtonClick();  // grants Mint Pod
  EXPECT_TRUE(profile.IsSkinUnlock("Mint Pod"));
  EXPECT_FALSE(day6->isPrimaryPrize[0]);
  EXPECT_EQ(day6->itemNum[0]->text(), day6Backup);
}

// A clock set back before the last claim neither opens a free card nor makes the player
// wait past the next day of the clock as it now reads.
TEST(DailyGift, AClockSetBackWaitsOneDayAtMost) {
  RewardsWorld w("2024-03-05T10:00:00.0000000+07:00");
  ASSERT_TRUE(w.Boot());
  auto& profile = w.profile();
  auto* popup = w.OpenDaily();
  popup->dailyItem[0]->OnButtonClick();

  w.clock().Set(At("2024-03-02T09:00:00.0000000+07:00"));
  popup = Reopen(w, popup);
  EXPECT_EQ(States(popup), Row(1, S::Video));
  EXPECT_EQ(profile.PreDailyGiftTime().ToRoundTrip(), "2024-03-02T00:00:00.0000000+07:00");
  w.clock().Set(At("2024-03-03T00:05:00.0000000+07:00"));
  popup = Reopen(w, popup);
  EXPECT_EQ(States(popup), Row(1, S::Current));
  EXPECT_EQ(profile.CurDailyGift(), 1);
}

// On the day the clocks go back the stored midnight is the one in force at midnight
// (+02:00), not the offset of the claim (+01:00); the next card is free from the next
// midnight on, not an hour early or late.
TEST(DailyGift, AClaimOnTheDayTheClocksChange) {
  RewardsWorld w("2024-10-27T10:00:00.0000000+01:00");
  // Central European summer time ends at 01:00 UTC on 27 October 2024.
  w.clock().SetZone(std::make_shared<rewardtest::OneChangeZone>(120, At("2024-10-27T01:00:00.0000000+00:00"), 60));
  ASSERT_TRUE(w.Boot());
  auto& profile = w.profile();
  auto* popup = w.OpenDaily();
  EXPECT_EQ(States(popup), Row(0, S::Current));
  popup->dailyItem[0]->OnButtonClick();
  EXPECT_EQ(profile.PreDailyGiftTime().ToRoundTrip(), "2024-10-27T00:00:00.0000000+02:00");

  w.clock().Set(At("2024-10-27T23:30:00.0000000+01:00"));
  EXPECT_FALSE(profile.CheckNewDay());
  w.clock().Set(At("2024-10-28T00:10:00.0000000+01:00"));
  EXPECT_TRUE(profile.CheckNewDay());
  popup = Reopen(w, popup);
  EXPECT_EQ(States(popup), Row(1, S::Current));
}

// Through the ad manager: a video closed early claims nothing; one watched claims the card.
TEST(DailyGift, VideoClaimOnlyForAWatchedVideo) {
  for (bool watches : {true, false}) {
    SCOPED_TRACE(watches ? "watched" : "closed early");
    RewardsWorld w;
    ASSERT_TRUE(w.Boot());
    ASSERT_TRUE(w.AddAds(watches));
    auto& profile = w.profile();
    auto* popup = w.OpenDaily();
    w.SettlePopup();
    popup->dailyItem[0]->OnButtonClick();
    const int gems = profile.NumGem();
    popup->dailyItem[1]->OnVideoButtonClick();  // 5 gems
    EXPECT_EQ(profile.CurDailyGift(), 1);
    w.test().StepSeconds(4);
    EXPECT_EQ(profile.CurDailyGift(), watches ? 2 : 1);
    EXPECT_EQ(profile.NumGem(), gems + (watches ? 5 : 0));
    EXPECT_EQ(States(popup), watches ? Row(2, S::Video) : Row(1, S::Video));
    EXPECT_EQ(w.PrizeOpenings().size(), watches ? 2u : 1u);
  }
}
