// The lucky-spin popup on its shipped template, the real catalogue and profile: the
// free-spin timer and its countdown, the draw, the wheel's rest angles, primary and backup
// prizes, and the milestone bar.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "RewardsTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/rewards/LuckySpinControllerTolvik.h"
#include "game/ui/rewards/LuckySpinExtraItemControllerTolvik.h"
#include "game/ui/rewards/LuckySpinItemControllerTolvik.h"
#include "game/ui/rewards/LuckySpinPopupControllerTolvik.h"

using rewardtest::At;
using rewardtest::RewardsWorld;

namespace {

// The wheel table, swapped for a copy whose slot weights are `weights` (zeros after them).
void SetWeights(const std::vector<int>& weights) {
  auto* data = StaticDataManagerTolvik::Ins;
  auto copy = std::make_shared<LuckySpinDatabaseTolvik>(*data->LuckySpinData);
  for (size_t i = 0; i < copy->NormalPrizeData.size(); ++i) copy->NormalPrizeData[i].Percent = i < weights.size() ? weights[i] : 0;
  data->LuckySpinData = copy;
}

// Only slot `slot` can be drawn.
void OnlySlot(int slot) {
  std::vector<int> w(8, 0);
  w[size_t(slot)] = 1;
  SetWeights(w);
}

float Angle360(float z) { return std::fmod(std::fmod(z, 360.0f) + 360.0f, 360.0f); }

bool StepUntilRest(RewardsWorld& w, LuckySpinPopupControllerTolvik* popup) {
  return w.test().StepUntil([&] { return !popup->spin->IsSpinning(); }, 20);
}

std::string FreeText(LuckySpinPopupControllerTolvik* p) { return p->freeSpinText->text(); }

}  // namespace

// A fresh profile may spin at once; a free spin counts before the wheel turns and starts a
// two-hour countdown that ticks once a second and opens the button again at zero.
TEST(LuckySpin, FreeSpinCountsAtOnceThenCountsDownTwoHours) {
  RewardsWorld w;
  ASSERT_TRUE(w.Boot());
  auto* popup = w.OpenSpin();
  ASSERT_NE(popup, nullptr);
  w.SettlePopup();
  EXPECT_EQ(FreeText(popup), "Spin");
  EXPECT_TRUE(popup->freeSpinButton->interactable());
  EXPECT_EQ(w.profile().CurNumSpin(), 0);

  popup->OnFreeSpinButtonClick();
  EXPECT_EQ(w.profile().CurNumSpin(), 1) << "the count rises before the wheel turns";
  EXPECT_EQ(popup->curSpinNumText->text(), "1");
  EXPECT_TRUE(popup->spin->IsSpinning());
  // The test clock stands still within a frame, so the whole two hours are left; on a
  // device the clock has moved on by a fraction and the truncated value is 01:59:59.
  EXPECT_EQ(FreeText(popup), "02:00:00");
  EXPECT_FALSE(popup->freeSpinButton->interactable());
  EXPECT_EQ(w.profile().NextSpinTime(), w.clock().Now().AddSeconds(7200));
  w.test().StepSeconds(1.01);
  EXPECT_EQ(FreeText(popup), "01:59:59");
  w.test().StepSeconds(2);
  EXPECT_EQ(FreeText(popup), "01:59:57");
  // A tap while the wheel turns is ignored, free or video.
  popup->OnFreeSpinButtonClick();
  popup->OnVideoSpinButtonClick();
  EXPECT_EQ(w.profile().CurNumSpin(), 1);

  ASSERT_TRUE(StepUntilRest(w, popup));
  // Near the end of the wait the countdown reaches zero and reads "Spin" again; a
  // fraction of a second left is truncated.
  w.clock().Set(w.profile().NextSpinTime().AddSeconds(-1.5));
  popup->Close();
  popup = w.OpenSpin();
  w.SettlePopup();
  EXPECT_EQ(FreeText(popup), "00:00:01");
  EXPECT_FALSE(popup->freeSpinButton->interactable());
  w.test().StepSeconds(1.01);
  EXPECT_EQ(FreeText(popup), "Spin");
  EXPECT_TRUE(popup->freeSpinButton->interactable());
}

// The wait is wall-clock time kept in the profile: a restart half an hour later still
// waits the rest; a clock set back never makes the wait longer than two hours and never
// opens the free spin early.
TEST(LuckySpin, TheWaitHoldsAcrossRestartsAndAClockSetBack) {
  RewardsWorld w;
  ASSERT_TRUE(w.Boot());
  auto* popup = w.OpenSpin();
  w.SettlePopup();
  popup->OnFreeSpinButtonClick();
  const eng::DateTime spunAt = w.clock().Now();

  w.Restart();
  ASSERT_TRUE(w.Boot());
  w.clock().Set(spunAt.AddSeconds(1800));
  popup = w.OpenSpin();
  w.SettlePopup();
  EXPECT_EQ(FreeText(popup), "01:30:00");
  EXPECT_FALSE(popup->freeSpinButton->interactable());

  // Back by a day: the wait starts again from now, two hours and no more.
  popup->Close();
  w.clock().Set(spunAt.AddDays(-1));
  const eng::DateTime setBack = w.clock().Now();
  popup = w.OpenSpin();
  EXPECT_EQ(FreeText(popup), "02:00:00");
  EXPECT_FALSE(popup->freeSpinButton->interactable());
  EXPECT_EQ(w.profile().NextSpinTime(), setBack.AddSeconds(7200));
  // Set back by less than the wait: the stored time stands.
  popup->Close();
  w.clock().Set(spunAt.AddSeconds(-600));
  popup = w.OpenSpin();
  EXPECT_EQ(w.profile().NextSpinTime(), setBack.AddSeconds(7200));
}

// The draw takes r in 0 ... T (T + 1 values), the first slot whose running sum reaches r:
// with weights 10, 20, 70 slot 0 covers 11 values, slot 1 20 and slot 2 70; with 1 and 1
// (T = 2) the first slot covers two values of three.
TEST(LuckySpin, DrawCountsOneValueMoreThanTheWeights) {
  struct Case {
    std::vector<int> weights;
    std::map<int, double> share;  // slot -> expected share of the draws
  };
  const Case cases[] = {
      {{10, 20, 70}, {{0, 11.0 / 101}, {1, 20.0 / 101}, {2, 70.0 / 101}}},
      {{1, 0, 0, 0, 0, 0, 0, 1}, {{0, 2.0 / 3}, {7, 1.0 / 3}}},
  };
  for (const Case& c : cases) {
    RewardsWorld w;
    ASSERT_TRUE(w.Boot());
    SetWeights(c.weights);
    auto* popup = w.OpenSpin();
    ASSERT_NE(popup, nullptr);
    std::vector<int> expectedSums;
    int run = 0;
    for (size_t i = 0; i < 8; ++i) expectedSums.push_back(run += i < c.weights.size() ? c.weights[i] : 0);
    EXPECT_EQ(popup->percentSpin, expectedSums);
    constexpr int kDraws = 20000;
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) counts[popup->GetItemId()]++;
    for (const auto& [slot, n] : counts) EXPECT_TRUE(c.share.count(slot)) << "slot " << slot << " was drawn";
    for (const auto& [slot, share] : c.share)
      EXPECT_NEAR(double(counts[slot]) / kDraws, share, 0.012) << "slot " << slot;
  }
}

// The wheel rests at 45 x order degrees whatever its start, after five full turns plus the
// slots that bring `order` round, and that slot's widget is then at the top under the
// pointer. The turn lasts 17.5 / (speed x fixed step) frames.
TEST(LuckySpin, WheelRestsWithTheDrawnSlotUnderThePointer) {
  EXPECT_EQ(LuckySpinControllerTolvik::TotalTurn(0, 8), 1800.0f);
  EXPECT_EQ(LuckySpinControllerTolvik::TotalTurn(3, 8), 2025.0f);
  RewardsWorld w;
  ASSERT_TRUE(w.Boot());
  auto* popup = w.OpenSpin();
  w.SettlePopup();
  LuckySpinControllerTolvik* spin = popup->spin;
  const int frames = int(std::lround(17.5 / (spin->speed * w.world().time().fixedDeltaTime)));
  for (int order : {0, 3, 5}) {
    SCOPED_TRACE(order);
    spin->roulette->SetLocalEulerAngles({0, 0, 100.0f + float(order)});  // anywhere
    bool done = false;
    spin->Spin(order, 8, [&] { done = true; });
    w.test().Step(frames - 3);
    EXPECT_FALSE(done);
    w.test().Step(6);
    ASSERT_TRUE(done);
    EXPECT_NEAR(Angle360(spin->roulette->localEulerAngles().z), 45.0f * float(order), 0.05f);
    // The slot's widget stands straight above the wheel's centre.
    eng::Vector3 centre = spin->roulette->transform()->position();
    eng::Vector3 item = popup->spinItem[size_t(order)]->transform()->position();
    EXPECT_NEAR(item.x, centre.x, 1.0f);
    EXPECT_GT(item.y, centre.y + 50);
  }
}

// A slot whose primary is a skin the player owns shows and grants the backup; winning a
// skin grants it, shows it in the prize popup (claim only) and switches its slot to the
// backup at once.
TEST(LuckySpin, OwnedSkinsShowTheBackupAndAWinSwitchesTheSlot) {
  RewardsWorld w;
  ASSERT_TRUE(w.Boot());
  auto& profile = w.profile();
  profile.UnlockSkin("Ocean Pod");  // slot 2: Ocean Pod, else 300 coins
  OnlySlot(7);                      // slot 7: Storm Cat, else 15 gems
  auto* popup = w.OpenSpin();
  w.SettlePopup();
  LuckySpinItemControllerTolvik* ocean = popup->spinItem[2];
  LuckySpinItemControllerTolvik* storm = popup->spinItem[7];
  EXPECT_FALSE(ocean->isPrimaryPrize);
  EXPECT_EQ(ocean->GetPrizeData().Value, "300");
  EXPECT_TRUE(ocean->itemNum->gameObject()->activeSelf());
  EXPECT_EQ(ocean->itemNum->text(), "300");
  EXPECT_TRUE(storm->isPrimaryPrize);
  EXPECT_FALSE(storm->itemNum->gameObject()->activeSelf()) << "no amount under a skin";

  popup->OnFreeSpinButtonClick();
  EXPECT_FALSE(profile.IsSkinUnlock("Storm Cat")) << "granted only when the wheel rests";
  ASSERT_TRUE(StepUntilRest(w, popup));
  EXPECT_TRUE(profile.IsSkinUnlock("Storm Cat"));
  ASSERT_EQ(w.PrizeOpenings().size(), 1u);
  EXPECT_EQ(w.PrizeOpenings()[0].mode, 0);
  ASSERT_EQ(w.PrizeOpenings()[0].prizes.size(), 1u);
  EXPECT_EQ(w.PrizeOpenings()[0].prizes[0].Value, "Storm Cat");
  EXPECT_FALSE(storm->isPrimaryPrize);
  EXPECT_EQ(storm->itemNum->text(), "15");

  // The next win on that slot pays the backup.
  const int gems = profile.NumGem();
  popup->OnVideoSpinButtonClick();  // no ad manager: granted at once
  ASSERT_TRUE(StepUntilRest(w, popup));
  EXPECT_EQ(profile.NumGem(), gems + 15);
  EXPECT_EQ(w.PrizeOpenings().back().prizes[0].Value, "15");
}

// The spin that reaches a milestone makes it claimable as it starts, and it can be
// claimed while the wheel still turns (the back and spin buttons wait for the wheel).
// Claimed once, it stays claimed across restarts.
TEST(LuckySpin, AMilestoneIsClaimableAsItsSpinStarts) {
  RewardsWorld w;
  ASSERT_TRUE(w.Boot());
  auto& profile = w.profile();
  profile.SetCurNumSpin(2);  // the first milestone needs 3
  OnlySlot(1);               // 5 gems
  auto* popup = w.OpenSpin();
  w.SettlePopup();
  LuckySpinExtraItemControllerTolvik* first = popup->spinExtraItem[0];
  EXPECT_FALSE(first->button->interactable());
  EXPECT_EQ(first->stepNum->text(), "3");

  popup->OnVideoSpinButtonClick();
  ASSERT_TRUE(popup->spin->IsSpinning());
  EXPECT_TRUE(first->button->interactable());
  EXPECT_FALSE(popup->spinExtraItem[1]->button->interactable());
  const int coins = profile.NumCoin();
  first->OnButtonClick();  // 300 coins
  EXPECT_EQ(profile.NumCoin(), coins + 300);
  EXPECT_EQ(profile.LuckySpinExtraPrizeData[0], 1);
  EXPECT_FALSE(first->button->interactable());
  ASSERT_EQ(w.PrizeOpenings().size(), 1u);
  EXPECT_EQ(w.PrizeOpenings()[0].prizes[0].Value, "300");
  first->OnButtonClick();
  EXPECT_EQ(profile.NumCoin(), coins + 300) << "claimed once";

  popup->OnBackButtonClick();
  EXPECT_TRUE(popup->gameObject()->activeSelf()) << "back waits for the wheel";
  ASSERT_TRUE(StepUntilRest(w, popup));
  EXPECT_EQ(w.PrizeOpenings().size(), 2u);  // the wheel's 5 gems

  w.Restart();
  ASSERT_TRUE(w.Boot());
  popup = w.OpenSpin();
  EXPECT_FALSE(popup->spinExtraItem[0]->button->interactable());
  EXPECT_TRUE(popup->spinExtraItem[0]->claimedGroup->activeSelf());
}

// The bar: fill and arrow follow count / last milestone; past the last milestone the fill
// is full and the arrow waits at the bar's end. The markers sit along the bar by NumGet.
TEST(LuckySpin, BarFollowsTheCountAndStopsAtItsEnd) {
  RewardsWorld w;
  ASSERT_TRUE(w.Boot());
  const auto& extras = StaticDataManagerTolvik::Ins->LuckySpinData->ExtraPrizeData;
  const float last = float(extras.back().NumGet);
  struct Case {
    int count;
    float ratio;
  };
  const Case cases[] = {{0, 0}, {5, 5 / last}, {int(last), 1}, {int(last) + 7, 1}};
  LuckySpinPopupControllerTolvik* popup = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    w.profile().SetCurNumSpin(c.count);
    if (popup) popup->Close();
    popup = w.OpenSpin();
    const float width = popup->extraPrizeFill->gameObject()->GetComponent<eng::RectTransform>()->rect().width;
    ASSERT_GT(width, 100);
    EXPECT_NEAR(popup->extraPrizeFill->fillAmount(), c.ratio, 1e-4);
    EXPECT_NEAR(popup->arrowRect->anchoredPosition().x, width * c.ratio, 0.01);
    EXPECT_EQ(popup->curSpinNumText->text(), std::to_string(c.count));
    for (size_t i = 0; i < extras.size(); ++i) {
      auto* rt = popup->spinExtraItem[i]->gameObject()->GetComponent<eng::RectTransform>();
      EXPECT_NEAR(rt->anchoredPosition().x, width * float(extras[i].NumGet) / last, 0.01);
      EXPECT_EQ(popup->spinExtraItem[i]->button->interactable(), c.count >= extras[i].NumGet);
    }
  }
}

// Through the ad manager: a video watched to the end spins and counts; one closed early
// does neither, and leaves the buttons usable.
TEST(LuckySpin, VideoSpinOnlyForAWatchedVideo) {
  for (bool watches : {true, false}) {
    SCOPED_TRACE(watches ? "watched" : "closed early");
    RewardsWorld w;
    ASSERT_TRUE(w.Boot());
    ASSERT_TRUE(w.AddAds(watches));
    auto* popup = w.OpenSpin();
    w.SettlePopup();
    popup->OnVideoSpinButtonClick();
    EXPECT_EQ(w.profile().CurNumSpin(), 0) << "counted before the video ended";
    w.test().StepSeconds(4);
    EXPECT_EQ(w.profile().CurNumSpin(), watches ? 1 : 0);
    ASSERT_TRUE(StepUntilRest(w, popup));
    EXPECT_EQ(w.PrizeOpenings().size(), watches ? 1u : 0u);
    EXPECT_EQ(FreeText(popup), "Spin") << "the free spin is untouched";
  }
}
