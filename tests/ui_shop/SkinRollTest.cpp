// The skin roll popup on its shipped template: the drawn order, the strip's schedule on real
// time, the winner on the middle slot, the hand-back and the close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "ShopTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/icons/ItemIconsTolvik.h"
#include "game/ui/shop/HorizontalSpinControllerTolvik.h"
#include "game/ui/shop/RollItemControllerTolvik.h"
#include "game/ui/shop/SkinRollPopupControllerTolvik.h"

using shoptest::ShopWorld;

namespace {

bool Shown(eng::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

std::vector<int> Builders() {
  std::vector<int> ids;
  const auto& skins = StaticDataManagerTolvik::Ins->SeekerSkinData->Data;
  for (size_t i = 0; i < skins.size(); ++i)
    if (skins[i].Type == SkinTypeTolvik::MineCraft) ids.push_back(static_cast<int>(i));
  return ids;
}

struct RollRun {
  std::vector<int> answers;
  double answeredAt = -1;
  SkinRollPopupControllerTolvik* popup = nullptr;
};

// Opens the roll as the shop does, with a callback that records its answers.
void OpenRoll(ShopWorld& sw, RollRun& run, const std::vector<int>& list, int type = 0) {
  std::function<void(int)> done = [&run, &sw](int id) {
    run.answers.push_back(id);
    run.answeredAt = sw.world().time().realtimeSinceStartup;
  };
  API::UI::UIParams p{done, type};
  if (type == 0) p.push_back(list);
  run.popup = dynamic_cast<SkinRollPopupControllerTolvik*>(sw.canvas->OpenUI("SkinRollPopup", p, 99));
}

// The candidate the drawn order puts on the middle slot at the end of the roll.
int PredictedWinner(const HorizontalSpinControllerTolvik& strip) {
  size_t P = strip.movePos.size(), L = strip.listData.size();
  return strip.listData[(P / 2 + static_cast<size_t>(strip.moveTime)) % L].Id;
}

}  // namespace

// The step times: 0.05 s, then 0.06 … 0.25 s over twenty steps, then 0.30 … 0.70 s.
TEST(SkinRoll, StepTimeSchedule) {
  const int n = 40;
  struct Case {
    int step;
    float seconds;
  } cases[] = {{0, 0.05f}, {10, 0.05f}, {11, 0.06f}, {20, 0.15f}, {30, 0.25f}, {31, 0.30f}, {39, 0.70f}};
  for (const Case& c : cases) EXPECT_NEAR(HorizontalSpinControllerTolvik::StepTime(c.step, n), c.seconds, 1e-4) << c.step;
  // A roll shorter than the slow-down starts slowing at once and never divides or loops badly.
  EXPECT_NEAR(HorizontalSpinControllerTolvik::StepTime(0, 5), 0.10f, 1e-4);
  EXPECT_GT(HorizontalSpinControllerTolvik::RollSeconds(1), 0.5);
}

// A single locked candidate: every widget shows it and the callback receives it; the popup
// closes 3 s after the strip stops.
TEST(SkinRoll, SingleCandidate) {
  ShopWorld sw;
  ASSERT_TRUE(sw.Boot());
  const int only = Builders().at(3);
  RollRun run;
  OpenRoll(sw, run, {only});
  ASSERT_NE(run.popup, nullptr);
  HorizontalSpinControllerTolvik* strip = run.popup->spinControl;
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->listData.size(), 1u);
  EXPECT_TRUE(run.popup->getLine->activeSelf());
  auto icon = ItemIconsTolvik::SkinIcon(sw.world(), only);
  for (auto* w : strip->spinItem) EXPECT_EQ(w->skinIcon->sprite, icon);
  sw.test().StepSeconds(HorizontalSpinControllerTolvik::RollSeconds(strip->moveTime) / 2);
  for (auto* w : strip->spinItem) EXPECT_EQ(w->skinIcon->sprite, icon) << "a re-entering widget";
  ASSERT_TRUE(sw.test().StepUntil([&] { return !run.popup->getLine->activeSelf(); }, 15));
  EXPECT_TRUE(run.answers.empty()) << "handed back before the 3 s wait";
  sw.test().StepSeconds(SkinRollPopupControllerTolvik::kCloseDelay + 0.1);
  EXPECT_EQ(run.answers, std::vector<int>{only});
  EXPECT_FALSE(Shown(run.popup));
}

// Only the locked skins of the list are candidates, and the winner is the one on the middle
// slot: that widget shows it and grows, and the callback receives it.
TEST(SkinRoll, WinnerIsTheMiddleSlot) {
  ShopWorld sw(7);
  ASSERT_TRUE(sw.Boot());
  std::vector<int> list = Builders();
  DynamicDataManagerTolvik::Ins->UnlockSkin(list[0]);  // owned: never drawn
  RollRun run;
  OpenRoll(sw, run, list);
  HorizontalSpinControllerTolvik* strip = run.popup->spinControl;
  ASSERT_EQ(strip->listData.size(), list.size() - 1);
  for (const auto& d : strip->listData) EXPECT_NE(d.Id, list[0]);
  const int predicted = PredictedWinner(*strip);
  ASSERT_TRUE(sw.test().StepUntil([&] { return !run.popup->getLine->activeSelf(); }, 15));
  RollItemControllerTolvik* middle = strip->MiddleItem();
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(strip->listData[static_cast<size_t>(middle->itemId)].Id, predicted);
  EXPECT_EQ(middle->skinIcon->sprite, ItemIconsTolvik::SkinIcon(sw.world(), predicted));
  // In place: on the middle slot's position, grown to the winner's scale.
  const size_t mid = strip->movePos.size() / 2;
  EXPECT_LT((middle->transform()->position() - strip->movePos[mid]->transform()->position()).magnitude(), 0.5f);
  sw.test().StepSeconds(0.5);
  EXPECT_NEAR(middle->transform()->localScale().x, RollItemControllerTolvik::kWinnerScale, 0.01f);
  sw.test().StepSeconds(SkinRollPopupControllerTolvik::kCloseDelay);
  EXPECT_EQ(run.answers, std::vector<int>{predicted});
}

// The order is drawn anew for every roll, uniformly: over many rolls every candidate wins
// about equally often (a sort with a random comparison is far from this).
TEST(SkinRoll, RollsDifferAndEveryCandidateWinsAlike) {
  ShopWorld sw(11);
  ASSERT_TRUE(sw.Boot());
  std::vector<int> list = Builders();
  RollRun run;
  OpenRoll(sw, run, list);
  HorizontalSpinControllerTolvik* strip = run.popup->spinControl;
  std::map<int, int> wins;
  const int rolls = 900;
  for (int r = 0; r < rolls; ++r) {
    ASSERT_TRUE(strip->SetupSkin(list, nullptr));
    ++wins[PredictedWinner(*strip)];
  }
  ASSERT_EQ(wins.size(), list.size()) << "some candidate never won";
  const double expected = static_cast<double>(rolls) / static_cast<double>(list.size());
  for (auto [id, n] : wins) EXPECT_NEAR(n, expected, expected * 0.4) << "skin " << id;
}

// The roll takes the same real time at any time scale, paused included: its schedule, give or
// take the frame each wait ends on.
TEST(SkinRoll, DurationIndependentOfTimeScale) {
  std::vector<double> took;
  for (float scale : {1.0f, 0.0f, 0.25f}) {
    SCOPED_TRACE(scale);
    ShopWorld sw;
    ASSERT_TRUE(sw.Boot());
    RollRun run;
    sw.world().time().timeScale = scale;
    const double start = sw.world().time().realtimeSinceStartup;
    OpenRoll(sw, run, Builders());
    const int steps = run.popup->spinControl->moveTime;
    const double expected = HorizontalSpinControllerTolvik::RollSeconds(steps) + SkinRollPopupControllerTolvik::kCloseDelay;
    ASSERT_TRUE(sw.test().StepUntil([&] { return !run.answers.empty(); }, expected + 3));
    took.push_back(run.answeredAt - start);
    EXPECT_NEAR(took.back(), expected, (steps + 3) / 60.0);
  }
  for (double t : took) EXPECT_NEAR(t, took[0], 1.5 / 60.0);
}

// Nothing to roll (every skin of the list owned): no strip, no answer, the popup goes at once.
// A strip switched off mid-roll stops without an answer.
TEST(SkinRoll, NothingToRollAndStoppedRolls) {
  ShopWorld sw;
  ASSERT_TRUE(sw.Boot());
  const int owned = Builders()[1];
  DynamicDataManagerTolvik::Ins->UnlockSkin(owned);
  RollRun empty;
  OpenRoll(sw, empty, {owned});
  sw.test().Step(2);
  EXPECT_FALSE(Shown(empty.popup));
  EXPECT_FALSE(empty.popup->getLine->activeSelf());

  RollRun stopped;
  OpenRoll(sw, stopped, Builders());
  ASSERT_TRUE(Shown(stopped.popup));
  sw.test().StepSeconds(1);
  stopped.popup->spinControl->gameObject()->SetActive(false);
  sw.test().StepSeconds(15);
  EXPECT_TRUE(stopped.answers.empty());
  EXPECT_TRUE(empty.answers.empty());
}

// The hammer roll draws from the locked hammers.
TEST(SkinRoll, HammerRollDrawsLockedHammers) {
  ShopWorld sw;
  ASSERT_TRUE(sw.Boot());
  RollRun run;
  OpenRoll(sw, run, {}, 1);
  std::set<int> drawn;
  for (const auto& d : run.popup->spinControl->listData) drawn.insert(d.Id);
  auto locked = DynamicDataManagerTolvik::Ins->GetLockHammer();
  EXPECT_EQ(drawn, std::set<int>(locked.begin(), locked.end()));
  EXPECT_FALSE(drawn.empty());
}
