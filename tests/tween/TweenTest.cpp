/*
 * Drives a TweenManager by hand, one 1/60 s frame per Update, and compares values and callback
 * counts with what those frames should give. Durations are picked to be whole numbers of frames,
 * so the exact frame of a start, a turn or an end can be checked. The fixture's FloatTo animates
 * its own value member; tests that need several targets, a plain value callback or a colour call
 * the manager directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace eng {
namespace {

// Makes 0.5 s last 30 frames, the conversion behind the frame counts below.
constexpr float kDt = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
 protected:
  // One frame: scaled and unscaled time both advance unless the time scale is 0.
  void Frame(float timeScale = 1.0f) { tm.Update(kDt * timeScale, kDt); }
  void Frames(int n, float timeScale = 1.0f) {
    for (int i = 0; i < n; ++i) Frame(timeScale);
  }
  TweenManager tm;
  float value = 0;
  // Reads and writes the member through callbacks, so a test can change value between frames and
  // see when the tween reads it.
  Tween FloatTo(float end, float duration) {
    return tm.Float([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

TEST_F(TweenTest, ReachesTheEndOnTheLastFrameAndCompletesOnce) {
  int completes = 0, kills = 0, updates = 0;
  Tween t = FloatTo(10, 0.5f).SetEase(Ease::Linear);
  t.OnComplete([&] { ++completes; }).OnKill([&] { ++kills; }).OnUpdate([&] { ++updates; });
  Frames(15);
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  EXPECT_TRUE(t.IsActive());
  // Frame 29 of 30: the value is about 9.67 and nothing has completed yet.
  Frames(14);
  EXPECT_LT(value, 10.0f);
  EXPECT_EQ(completes, 0);
  Frame();  // frame 30 = 0.5 s
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_EQ(completes, 1);
  // A natural end also runs OnKill, once, after which the handle is inactive but done.
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(updates, 30);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(t.IsDone());
  Frames(5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tm.ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsItLate) {
  int starts = 0;
  Tween t = FloatTo(1, 0.25f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
  Frames(10);
  value = 0.5f;  // changed during the delay: the tween starts from here
  // Frame 29 is still inside the delay, so neither OnStart nor the setter has run.
  Frames(19);
  EXPECT_EQ(starts, 0);
  EXPECT_FLOAT_EQ(value, 0.5f);
  Frames(1);  // 0.5 s: start, position 0
  EXPECT_EQ(starts, 1);
  Frames(15);  // 0.75 s: done
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_FALSE(t.IsActive());
  // The delay is not counted in the duration.
  EXPECT_FLOAT_EQ(t.Duration(), 0.25f);
}

// Each loop is 60 frames: up to 1, back to 0, up to 1 again. An odd number of yoyo loops therefore
// ends at the end value, and OnComplete runs once against three step completions.
TEST_F(TweenTest, YoyoLoopsGoThereAndBack) {
  int steps = 0, completes = 0;
  FloatTo(1, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] {
    ++completes;
  });
  Frames(60);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(steps, 1);
  Frames(30);
  EXPECT_NEAR(value, 0.5f, 1e-3f);  // on the way back
  Frames(30);
  EXPECT_NEAR(value, 0.0f, 1e-4f);
  EXPECT_EQ(steps, 2);
  // Frame 165 is 45 frames into the third loop, so 45/60 = 0.75.
  Frames(45);
  EXPECT_NEAR(value, 0.75f, 1e-3f);  // forward again
  Frames(15);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, RestartAndForeverLoops) {
  Tween t = FloatTo(1, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  Frames(45);  // 1.5 loops
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  Frames(600);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsComplete());
  // 645 frames at 30 per loop are 21.5 loops, of which 21 are complete.
  EXPECT_EQ(t.CompletedLoops(), 21);
  // A forever yo-yo with a start set first: 0.2 ↔ 0.6.
  float v = 0.2f;
  tm.Float([&] { return v; }, [&](float x) { v = x; }, 0.6f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // 1.5 loops in, the value is halfway back from 0.6 to 0.2; 60 frames later it is halfway up
  // again, and after 30 more it reaches the top.
  Frames(90);
  EXPECT_NEAR(v, 0.4f, 1e-3f);
  Frames(60);
  EXPECT_NEAR(v, 0.4f, 1e-3f);
  Frames(30);
  EXPECT_NEAR(v, 0.6f, 1e-3f);
}

TEST_F(TweenTest, UnscaledRunsWhileTimeIsFrozenAndScaledWaits) {
  float scaled = 0, unscaled = 0;
  Tween a = tm.Float([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.5f).SetEase(Ease::Linear);
  Tween b = tm.Float([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 0.5f)
                .SetEase(Ease::Linear)
                .SetUnscaled();
  // Scaled time gets 0 here while unscaled time gets the full frame, so only b moves.
  Frames(30, 0.0f);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_FALSE(a.IsDone());
  EXPECT_FLOAT_EQ(unscaled, 1.0f);
  EXPECT_TRUE(b.IsDone());
  Frames(15, 1.0f);
  EXPECT_NEAR(scaled, 0.5f, 1e-3f);
  // 30 frames at half speed add 0.25 s to the 0.25 s already played, which completes the tween.
  Frames(30, 0.5f);  // half speed: 0.25 s more
  EXPECT_FLOAT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompleting) {
  int completes = 0, kills = 0;
  Tween t = FloatTo(1, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  Frames(30);
  t.Kill();
  // A plain Kill leaves the value where it was, runs OnKill but not OnComplete.
  float held = value;
  Frames(30);
  EXPECT_FLOAT_EQ(value, held);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  t.Kill();  // twice is harmless
  EXPECT_EQ(kills, 1);

  Tween u = FloatTo(5, 1.0f).OnComplete([&] { ++completes; });
  Frames(3);
  // Passing true jumps to the end value and runs OnComplete before the tween goes away.
  u.Kill(true);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(u.IsActive());

  Tween empty;  // a handle to nothing ignores everything
  empty.Kill();
  EXPECT_FALSE(empty.IsActive());
  EXPECT_TRUE(empty.IsDone());
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
  // A tween killing itself in its update, and another killing a neighbour that has not
  // stepped yet this frame and one that already has.
  int selfUpdates = 0, victimUpdates = 0, earlyUpdates = 0;
  // Tweens step in the order they were created: early, self, victim. The kills come in the third
  // frame, after early has stepped and before victim has, hence 3 updates against 2.
  Tween early = tm.Value(0, 1, 1.0f, [&](float) { ++earlyUpdates; });
  // The callback needs the handle it is set on, so both share ownership of it.
  auto self = std::make_shared<Tween>();
  *self = tm.Value(0, 1, 1.0f, [&](float) {});
  Tween victim = tm.Value(0, 1, 1.0f, [&](float) { ++victimUpdates; });
  self->OnUpdate([&, self] {
    ++selfUpdates;
    if (selfUpdates == 3) {
      self->Kill();
      victim.Kill();
      early.Kill();
    }
  });
  Frames(10);
  EXPECT_EQ(selfUpdates, 3);
  EXPECT_EQ(victimUpdates, 2);
  EXPECT_EQ(earlyUpdates, 3);
  EXPECT_EQ(tm.ActiveCount(), 0u);
  // Killing in OnComplete and OnStart, and dropping the last handle from a callback.
  int after = 0;
  // OnStart comes before the first value is applied, so killing there leaves after at 0. The
  // handle is deleted while its own callback runs, so the manager must not depend on the handle to
  // finish the frame.
  Tween* holder = new Tween(tm.Value(0, 1, 0.1f, [&](float) { ++after; }));
  holder->OnStart([&] {
    holder->Kill();
    delete holder;
    holder = nullptr;
  });
  Frames(10);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(holder, nullptr);
}

TEST_F(TweenTest, ADeadLinkIsNeverTouched) {
  struct Target {
    float x = 0;
  };
  auto target = std::make_shared<Target>();
  auto token = std::make_shared<int>(0);
  int calls = 0;
  // A raw pointer on purpose: capturing the shared one would keep the target alive and defeat the
  // test.
  Target* raw = target.get();
  Tween t = tm.Float([raw] { return raw->x; },
                     [raw, &calls](float v) {
                       raw->x = v;
                       ++calls;
                     },
                     1, 1.0f)
                .SetLink(token)
                .OnComplete([&] { ++calls; })
                .OnKill([&] { ++calls; });
  Frames(10);
  EXPECT_EQ(calls, 10);
  // Once the token has expired the tween must end silently. Setter, OnComplete and OnKill all
  // count into calls, so a total still at 10 shows that none of them ran.
  token.reset();
  target.reset();  // the setter would now write freed memory (ASan catches it)
  Frames(100);
  EXPECT_EQ(calls, 10);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tm.ActiveCount(), 0u);
}

TEST_F(TweenTest, TweensStartedByCallbacksBeginNextFrame) {
  float second = 0;
  FloatTo(1, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
    tm.Float([&] { return second; }, [&](float v) { second = v; }, 1, 0.1f).SetEase(Ease::Linear);
  });
  Frames(6);  // first ends here; the second was only queued
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_FLOAT_EQ(second, 0.0f);
  // The second tween's first step is a full frame, one of the six in 0.1 s.
  Frame();
  EXPECT_NEAR(second, 1.0f / 6.0f, 1e-3f);
}

TEST_F(TweenTest, EaseOvershootShowsInTheValue) {
  float peak = 0;
  FloatTo(1, 0.5f).SetEase(Ease::OutBack).OnUpdate([&] { peak = std::max(peak, value); });
  Frames(30);
  // The ease result must not be clamped to 0..1 on its way to the setter, yet the final value
  // lands on 1.
  EXPECT_GT(peak, 1.05f);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, PauseRestartAndFixedStartValues) {
  Tween t = FloatTo(1, 0.5f).SetEase(Ease::Linear);
  Frames(15);
  t.Pause();
  Frames(30);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  // The 30 paused frames do not count: 15 before and 15 after make up the 0.5 s.
  Frames(15);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_FALSE(t.IsActive());
  t.Restart();  // ended tweens stay ended
  Frames(5);
  EXPECT_FLOAT_EQ(value, 1.0f);

  value = 0;
  Tween r = FloatTo(1, 0.5f).SetEase(Ease::Linear);
  Frames(15);
  // The start value is applied at once, before any further frame.
  r.Restart();  // back to its start value (0), playing
  EXPECT_FLOAT_EQ(value, 0.0f);
  Frames(15);
  EXPECT_NEAR(value, 0.5f, 1e-3f);

  std::vector<float> seen;
  tm.Value(1, 0, 0.05f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  // 0.05 s is three frames, giving 2/3, 1/3 and 0. The callback does not get the start value 1,
  // and the two extra frames add no calls.
  Frames(5);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 2.0f / 3.0f, 1e-3f);
  EXPECT_FLOAT_EQ(seen[2], 0.0f);
}

TEST_F(TweenTest, RelativeAndFade) {
  value = 2;
  // Relative makes the end an offset from the start: 2 + 3 = 5.
  FloatTo(3, 0.1f).SetRelative();
  Frames(6);
  EXPECT_FLOAT_EQ(value, 5.0f);

  Color c{0.2f, 0.4f, 0.6f, 1.0f};
  tm.Fade([&] { return c; }, [&](Color v) { c = v; }, 0.0f, 0.5f).SetEase(Ease::Linear);
  Frames(15);
  // Holds only if the fade takes the current colour at each step and replaces just its alpha; a
  // colour stored at the start would undo the tint.
  c.r = 1.0f;  // someone else tints it meanwhile: the fade keeps the new colour
  Frames(15);
  EXPECT_FLOAT_EQ(c.a, 0.0f);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 0.4f);
}

}  // namespace
}  // namespace eng
