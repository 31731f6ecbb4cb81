/*
 * Pins down when coroutines and delayed calls run, stop and free their frames. Each test adds a
 * Host to an object in a TestWorld, starts work on it and moves time with Step or StepSeconds,
 * then compares counters or logs filled by the routines. Starting a routine already runs it up to
 * its first wait, so the expected counts include that first run before any Step.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace eng;

namespace {

// Adds nothing to Behaviour; the tests use only the inherited coroutine and Invoke calls.
struct Host : Behaviour {};

struct Tracker {
  int destroyed = 0;
};
// A local whose destructor tells us the coroutine frame really went away.
struct FrameGuard {
  // Not owned: the Tracker must outlive each frame that holds a guard.
  Tracker* t;
  ~FrameGuard() { ++t->destroyed; }
};

}  // namespace

TEST(Routine, RunsSynchronouslyToFirstWaitThenOncePerFrame) {
  test::TestWorld tw;
  auto* h = tw->CreateGameObject("H")->AddComponent<Host>();
  std::vector<long long> frames;
  auto body = [&]() -> Routine {
    frames.push_back(tw->time().frameCount);
    co_await WaitForFrame();
    frames.push_back(tw->time().frameCount);
    co_await WaitForFrame();
    frames.push_back(tw->time().frameCount);
  };
  Coroutine c = h->StartCoroutine(body());
  // Filled before any Step, at frame 0, so StartCoroutine itself ran the body up to its first
  // wait.
  EXPECT_EQ(frames, (std::vector<long long>{0}));
  tw.Step();
  tw.Step();
  EXPECT_EQ(frames, (std::vector<long long>{0, 1, 2}));
  EXPECT_FALSE(c.IsRunning());
  h->StopCoroutine(c);  // stopping an ended routine is harmless
}

TEST(Routine, ScaledWaitsFreezeAtTimeScaleZeroRealWaitsDoNot) {
  test::TestWorld tw;
  auto* h = tw->CreateGameObject("H")->AddComponent<Host>();
  bool scaledDone = false, realDone = false;
  // A capturing lambda's captures live in the closure, not in the coroutine frame, so the
  // closures must outlive the routines.
  auto scaled = [&]() -> Routine {
    co_await WaitForSeconds(0.5);
    scaledDone = true;
  };
  auto real = [&]() -> Routine {
    co_await WaitForSecondsRealtime(0.5);
    realDone = true;
  };
  h->StartCoroutine(scaled());
  h->StartCoroutine(real());
  // Set after both waits have begun, so the scale must be applied as time passes, not fixed when a
  // wait starts.
  tw->time().timeScale = 0;
  tw.StepSeconds(1.0);
  EXPECT_FALSE(scaledDone);
  EXPECT_TRUE(realDone);
  tw->time().timeScale = 1;
  // The frozen second added no scaled time, so the wait stands at 0.45 of 0.5 here and passes it
  // with the next 0.1.
  tw.StepSeconds(0.45);
  EXPECT_FALSE(scaledDone);
  tw.StepSeconds(0.1);
  EXPECT_TRUE(scaledDone);
}

TEST(Routine, WaitUntilNestedRoutinesAndAsyncOperations) {
  test::TestWorld tw;
  auto* h = tw->CreateGameObject("H")->AddComponent<Host>();
  bool flag = false;
  std::vector<std::string> log;
  auto op = std::make_shared<AsyncOperation>();
  auto inner = [&]() -> Routine {
    log.push_back("inner-start");
    co_await WaitUntil([&] { return flag; });
    log.push_back("inner-end");
  };
  auto outer = [&]() -> Routine {
    // Awaiting a Routine runs it in place: "inner-start" is logged before the first Step, and the
    // outer body goes on only when the inner one ends.
    co_await inner();
    log.push_back("after-inner");
    co_await WaitFor(op);
    log.push_back("after-op");
  };
  h->StartCoroutine(outer());
  EXPECT_EQ(log, (std::vector<std::string>{"inner-start"}));
  tw.Step(3);
  flag = true;
  // One Step is enough for the condition to be seen, the inner routine to end and the outer one to
  // go on to its next wait.
  tw.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"inner-start", "inner-end", "after-inner"}));
  op->Finish();
  tw.Step();
  EXPECT_EQ(log.back(), "after-op");
}

TEST(Routine, DeactivatingStopsAndFreesFramesDisablingDoesNot) {
  test::TestWorld tw;
  GameObject* go = tw->CreateGameObject("H");
  auto* h = go->AddComponent<Host>();
  Tracker t;
  int ticks = 0;
  auto loop = [&]() -> Routine {
    FrameGuard g{&t};
    // This closure is a local of the outer frame, so it lives as long as the nested routine that
    // uses its captures.
    auto nested = [&]() -> Routine {
      FrameGuard g2{&t};
      for (;;) {
        ++ticks;
        co_await WaitForFrame();
      }
    };
    co_await nested();
  };
  h->StartCoroutine(loop());
  h->set_enabled(false);
  tw.Step(2);
  // One tick at the start plus one for each of the two steps.
  EXPECT_EQ(ticks, 3);  // still running while only the behaviour is disabled
  go->SetActive(false);
  // Checked with no Step in between, so SetActive(false) must free the outer frame and the nested
  // one before it returns.
  EXPECT_EQ(t.destroyed, 2);  // both frames released at once
  tw.Step(2);
  EXPECT_EQ(ticks, 3);
  go->SetActive(true);
  EXPECT_TRUE(h->StartCoroutine(loop()).IsRunning());  // active again: routines start
  tw->Destroy(go);
  tw.Step();
  // Two frames from each of the two runs. The second pair is checked after a Step that follows
  // Destroy.
  EXPECT_EQ(t.destroyed, 4);
}

TEST(Routine, StopFromInsideItselfAndStopAll) {
  test::TestWorld tw;
  auto* h = tw->CreateGameObject("H")->AddComponent<Host>();
  Coroutine self;
  int after = 0;
  auto stopper = [&]() -> Routine {
    // This wait is needed: the body starts inside StartCoroutine, before its result has been
    // assigned to self. One frame later the handle is valid.
    co_await WaitForFrame();
    // The routine stops itself while it is running. It still gets to its next co_await but is not
    // resumed after that, so after stays 0.
    h->StopCoroutine(self);
    co_await WaitForFrame();
    ++after;
  };
  self = h->StartCoroutine(stopper());
  int a = 0, b = 0;
  auto countA = [&]() -> Routine { for (;;) { ++a; co_await WaitForFrame(); } };
  auto countB = [&]() -> Routine { for (;;) { ++b; co_await WaitForFrame(); } };
  h->StartCoroutine(countA());
  h->StartCoroutine(countB());
  tw.Step(3);
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(self.IsRunning());
  h->StopAllCoroutines();
  // Taken right after the stop, so any later resume would show as a difference.
  int a0 = a, b0 = b;
  tw.Step(2);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(b, b0);
}

TEST(Invoke, DelayedCallsByNameOnScaledTime) {
  test::TestWorld tw;
  auto* h = tw->CreateGameObject("H")->AddComponent<Host>();
  int x = 0, y = 0, rep = 0;
  h->Invoke("X", 0.5f, [&] { ++x; });
  h->Invoke("Y", 0.5f, [&] { ++y; });
  h->InvokeRepeating("R", 0.1f, 0.2f, [&] { ++rep; });
  EXPECT_TRUE(h->IsInvoking("X"));
  h->CancelInvoke("Y");
  EXPECT_FALSE(h->IsInvoking("Y"));
  tw->time().timeScale = 0;
  // Two unscaled seconds exceed every delay above, yet no call may fire while the scale is 0.
  tw.StepSeconds(2);
  EXPECT_EQ(x, 0);
  tw->time().timeScale = 1;
  tw.StepSeconds(0.55);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(rep, 3);  // at 0.1, 0.3, 0.5
  // A one-shot call no longer counts as pending once it has run.
  EXPECT_FALSE(h->IsInvoking("X"));
  // Cancelling everything leaves routines alone.
  int r = 0;
  auto countR = [&]() -> Routine { for (;;) { ++r; co_await WaitForFrame(); } };
  h->StartCoroutine(countR());
  h->CancelInvoke();
  EXPECT_FALSE(h->IsInvoking());
  tw.Step(2);
  // One run at the start plus two steps, so CancelInvoke() did not stop the routine.
  EXPECT_EQ(r, 3);
  EXPECT_EQ(rep, 3);
}
