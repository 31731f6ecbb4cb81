#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace eng {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class SequenceTest : public ::testing::Test {
 protected:
  void Frame() {
    ++frame;
    tm.Update(kDt, kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  Tween Linear(float* v, float end, float duration) {
    return tm.Float([v] { return *v; }, [v](float x) { *v = x; }, end, duration).SetEase(Ease::Linear);
  }
  TweenManager tm;
  int frame = 0;
  std::vector<std::string> log;
  void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(frame)); }
};

TEST_F(SequenceTest, InsertAtTimeAndCallbacksFireOnTheirFrames) {
  float a = 0, b = 0;
  Sequence s = tm.CreateSequence();
  s.Append(Linear(&a, 1, 0.5f));                       // 0.0 – 0.5
  s.Insert(0.4f, Linear(&b, 1, 0.15f));                // 0.4 – 0.55
  s.InsertCallback(0.25f, [&] { Note("quarter"); });   // frame 15
  s.AppendCallback([&] { Note("end"); });              // 0.55 → frame 33
  s.InsertCallback(0.0f, [&] { Note("zero"); });       // first frame
  s.OnComplete([&] { Note("complete"); });
  EXPECT_NEAR(s.Duration(), 0.55f, 1e-6f);
  Frames(23);
  EXPECT_FLOAT_EQ(b, 0.0f);  // not reached yet: untouched
  Frame();                   // 0.4 s
  EXPECT_NEAR(a, 0.8f, 1e-3f);
  EXPECT_NEAR(b, 0.0f, 1e-3f);
  Frames(9);  // 0.55 s
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"zero@1", "quarter@15", "end@33", "complete@33"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AppendJoinAndIntervalPlaceItemsOnTheTimeline) {
  float a = 0, b = 0, c = 0;
  Sequence s = tm.CreateSequence();
  s.Append(Linear(&a, 1, 0.2f));
  s.Join(Linear(&b, 1, 0.4f));  // with a: 0 – 0.4
  s.AppendInterval(0.1f);       // 0.4 – 0.5
  s.Append(Linear(&c, 1, 0.1f).SetDelay(0.1f));  // 0.5 – 0.7, moving from 0.6
  EXPECT_NEAR(s.Duration(), 0.7f, 1e-6f);
  Frames(12);  // 0.2
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_NEAR(b, 0.5f, 1e-3f);
  Frames(24);  // 0.6
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_NEAR(c, 0.0f, 1e-4f);
  Frames(3);  // 0.65
  EXPECT_NEAR(c, 0.5f, 1e-3f);
  EXPECT_TRUE(s.IsActive());
  Frames(3);
  EXPECT_FLOAT_EQ(c, 1.0f);
  EXPECT_FALSE(s.IsActive());
}

// A master sequence of staggered sub-sequences (icons flying to a counter, each popping
// on arrival): it lasts (n − 1) × stagger + its sub-sequence, and every arrival fires.
TEST_F(SequenceTest, NestedStaggeredSequences) {
  const int n = 4;
  std::vector<float> pos(n, 0), scale(n, 1);
  std::vector<int> arrivals;
  Sequence master = tm.CreateSequence();
  for (int i = 0; i < n; ++i) {
    Sequence sub = tm.CreateSequence();
    sub.Append(Linear(&pos[i], 1, 0.3f));
    sub.Append(Linear(&scale[i], 1.1f, 0.05f));
    sub.Append(Linear(&scale[i], 1.0f, 0.05f));
    sub.AppendCallback([&, i] { arrivals.push_back(frame); });
    master.Insert(i * 0.15f, sub);
  }
  bool done = false;
  master.OnComplete([&] { done = true; });
  EXPECT_NEAR(master.Duration(), 0.85f, 1e-5f);
  EXPECT_EQ(tm.ActiveCount(), 1u);  // only the master is stepped by the manager
  Frame();
  Frames(17);                       // 0.3 s: icon 0 arrived, icon 1 halfway
  EXPECT_FLOAT_EQ(pos[0], 1.0f);
  EXPECT_NEAR(pos[1], 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(pos[3], 0.0f);
  Frames(3);  // 0.35 s: icon 0 at the top of its pop
  EXPECT_NEAR(scale[0], 1.1f, 1e-4f);
  Frames(31);  // 0.85 s
  EXPECT_TRUE(done);
  EXPECT_EQ(arrivals, (std::vector<int>{24, 33, 42, 51}));
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(scale[i], 1.0f);
}

TEST_F(SequenceTest, LoopsRestartChildrenOrPlayThemBack) {
  float v = 0;
  int calls = 0;
  Sequence s = tm.CreateSequence();
  s.Append(Linear(&v, 1, 0.5f));
  s.AppendCallback([&] { ++calls; });
  s.SetLoops(3, LoopType::Restart);
  Frames(45);  // 1.5 loops
  EXPECT_NEAR(v, 0.5f, 1e-3f);
  EXPECT_EQ(calls, 1);
  Frames(45);
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(s.IsActive());

  float w = 0;
  Sequence y = tm.CreateSequence();
  y.Append(Linear(&w, 1, 0.5f));
  y.SetLoops(2, LoopType::Yoyo);
  Frames(45);
  EXPECT_NEAR(w, 0.5f, 1e-3f);
  Frames(15);
  EXPECT_NEAR(w, 0.0f, 1e-4f);
  EXPECT_FALSE(y.IsActive());
}

TEST_F(SequenceTest, RestartPlaysEverythingAgain) {
  float v = 0;
  int calls = 0;
  Sequence s = tm.CreateSequence();
  s.AppendCallback([&] { ++calls; });
  s.Append(Linear(&v, 1, 0.5f));
  s.InsertCallback(0.25f, [&] { ++calls; });
  Frames(20);
  EXPECT_EQ(calls, 2);
  s.Restart();  // the member is back at its start and the callback at 0 runs again
  EXPECT_FLOAT_EQ(v, 0.0f);
  EXPECT_EQ(calls, 3);
  Frames(15);
  EXPECT_EQ(calls, 4);
  EXPECT_NEAR(v, 0.5f, 1e-3f);
}

TEST_F(SequenceTest, KillingTheSequenceFromItsOwnCallback) {
  float v = 0;
  int after = 0;
  Sequence s = tm.CreateSequence();
  s.Append(Linear(&v, 1, 0.5f));
  s.InsertCallback(0.1f, [&] { s.Kill(); });
  s.InsertCallback(0.1f, [&] { ++after; });  // same time, later: never runs
  s.Append(Linear(&v, 5, 0.5f));
  Frames(60);
  EXPECT_EQ(after, 0);
  EXPECT_NEAR(v, 0.1f / 0.5f, 1e-3f);
  EXPECT_FALSE(s.IsActive());

  // Killing a member tween leaves the rest of the sequence playing.
  float a = 0, b = 0;
  Sequence t = tm.CreateSequence();
  Tween first = Linear(&a, 1, 0.5f);
  t.Append(first);
  t.Join(Linear(&b, 1, 0.5f));
  Frames(6);
  first.Kill();
  Frames(30);
  EXPECT_NEAR(a, 0.2f, 1e-3f);
  EXPECT_FLOAT_EQ(b, 1.0f);

  // Completing a sequence runs everything still ahead of it.
  int ahead = 0;
  Sequence u = tm.CreateSequence();
  u.AppendInterval(1.0f);
  u.AppendCallback([&] { ++ahead; });
  Frame();
  u.Complete();
  EXPECT_EQ(ahead, 1);
}

TEST_F(SequenceTest, DelayedCallAndUnscaledSequences) {
  int fired = 0;
  tm.DelayedCall(0.5f, [&] { ++fired; });
  Sequence s = tm.CreateSequence();
  s.AppendInterval(0.5f);
  s.AppendCallback([&] { ++fired; });
  s.SetUnscaled();
  for (int i = 0; i < 30; ++i) tm.Update(0.0f, kDt);  // time scale 0
  EXPECT_EQ(fired, 1);  // only the unscaled one
  for (int i = 0; i < 30; ++i) tm.Update(kDt, kDt);
  EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace eng
