/*
 * Checks how queued input events become per-frame state. Pushed events stay invisible until the
 * next BeginFrame, which publishes touch phases, key edges and stick values that hold until the
 * following frame. The tests therefore push first, begin a frame, then query, and the order of
 * those steps decides what is seen. Touches, keys, pausing and gamepads are driven directly on an
 * Input object, while the last test reaches the same behaviour through a stepped World.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/input/Input.h"

namespace eng {
namespace {

const char* Name(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  // Reached only by a value outside the enumerators above, so such a phase fails the comparison
  // visibly.
  return "?";
}

// What finger 0 reports in each frame ("-" when absent).
std::vector<std::string> PhasesOfFinger0(const std::vector<std::function<void(Input&)>>& frames) {
  // One Input lives through all frames, because a phase depends on what earlier frames left
  // behind.
  Input in;
  std::vector<std::string> out;
  for (auto& f : frames) {
    // A null entry is a frame without events. Events go in before BeginFrame so that they count
    // for this frame.
    if (f) f(in);
    in.BeginFrame();
    std::string s = "-";
    for (const Touch& t : in.touches())
      if (t.fingerId == 0) s = Name(t.phase);
    out.push_back(s);
  }
  return out;
}

TEST(InputPhases, SequencesFromPointerEvents) {
  using V = std::vector<std::string>;
  auto down = [](Input& i) { i.PushPointerDown(0, {10, 10}); };
  auto move = [](Input& i) { i.PushPointerMove(0, {20, 15}); };
  // Repeats the press position, so the move event arrives but the distance is zero.
  auto still = [](Input& i) { i.PushPointerMove(0, {10, 10}); };
  auto up = [](Input& i) { i.PushPointerUp(0, {20, 15}); };
  auto cancel = [](Input& i) { i.PushPointerCancel(0); };
  struct Case {
    const char* what;
    std::vector<std::function<void(Input&)>> frames;
    V expected;
  };
  // At most one phase per finger appears in a frame, so a second change waits. In the tap case
  // both events are queued before frame 1, yet the lift shows as Ended in frame 2 and the finger
  // is gone in frame 3.
  const Case cases[] = {
      {"press, hold, drag, lift", {down, nullptr, move, nullptr, up, nullptr},
       {"Began", "Stationary", "Moved", "Stationary", "Ended", "-"}},
      {"a move back to the same spot is stationary", {down, still}, {"Began", "Stationary"}},
      {"a tap inside one frame is still seen", {[](Input& i) { i.PushPointerDown(0, {1, 1}); i.PushPointerUp(0, {1, 1}); }, nullptr, nullptr},
       {"Began", "Ended", "-"}},
      {"lift and press again in one frame", {down, nullptr, [](Input& i) { i.PushPointerUp(0, {1, 1}); i.PushPointerDown(0, {5, 5}); }, nullptr},
       {"Began", "Stationary", "Ended", "Began"}},
      {"canceled by the system", {down, move, cancel, nullptr}, {"Began", "Moved", "Canceled", "-"}},
      {"stray move and lift without a press are ignored", {move, up}, {"-", "-"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PhasesOfFinger0(c.frames), c.expected) << c.what;
}

TEST(InputPhases, FingersAreIndependentAndPositionsTrackDeltas) {
  Input in;
  in.PushPointerDown(0, {100, 50});
  in.PushPointerDown(1, {300, 60});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 2);
  in.PushPointerMove(1, {310, 80});
  // Two moves in one frame merge: the delta runs from the last frame's position, (320, 90) - (300,
  // 60) = (20, 30), not from the intermediate (310, 80).
  in.PushPointerMove(1, {320, 90});
  in.BeginFrame();
  Touch a = in.GetTouch(0), b = in.GetTouch(1);
  EXPECT_EQ(a.fingerId, 0);
  EXPECT_EQ(a.phase, TouchPhase::Stationary);
  EXPECT_EQ(b.phase, TouchPhase::Moved);
  EXPECT_EQ(b.position, Vector2(320, 90));
  EXPECT_EQ(b.deltaPosition, Vector2(20, 30));
  EXPECT_EQ(b.startPosition, Vector2(300, 60));
  // The mouse position follows finger 1, which moved last, although finger 0 is still down at
  // (100, 50).
  EXPECT_EQ(in.mousePosition(), Vector2(320, 90));
}

TEST(InputKeys, PressedHeldReleasedIncludingQuickTaps) {
  Input in;
  in.PushKey(KeyCode::Space, true);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(in.GetKey(KeyCode::Space));
  in.PushKey(KeyCode::Space, true);  // auto-repeat while held
  in.BeginFrame();
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(in.GetKey(KeyCode::Space));
  in.PushKey(KeyCode::Space, false);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(in.GetKey(KeyCode::Space));
  // The release edge lasts one frame, so an empty frame clears it.
  in.BeginFrame();
  EXPECT_FALSE(in.GetKeyUp(KeyCode::Space));

  // Press and release in one frame are spread over two, otherwise a quick tap would show no press.
  in.PushKey(KeyCode::A, true);
  in.PushKey(KeyCode::A, false);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::A));
  EXPECT_FALSE(in.GetKeyUp(KeyCode::A));
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyUp(KeyCode::A));
  EXPECT_FALSE(in.anyKey());
}

TEST(InputPause, ReleasesEverythingHeldAndDropsUnseenPresses) {
  Input in;
  in.PushPointerDown(0, {1, 1});
  in.PushKey(KeyCode::W, true);
  in.BeginFrame();
  // The second frame moves the touch and key past their first-frame state, so the release acts on
  // held input.
  in.BeginFrame();
  in.PushPointerDown(1, {5, 5});  // not seen by any frame yet
  in.ReleaseAll();
  in.BeginFrame();
  // Only finger 0 is reported: finger 1 was never shown to a frame, so it needs no cancel.
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(in.GetKeyUp(KeyCode::W));
  EXPECT_FALSE(in.GetKey(KeyCode::W));
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputGamepad, RadialDeadZoneKeepsTheDirectionAndRescalesTheLength) {
  // Expected length is (length - 0.2) / 0.8, capped at 1. For (0.36, 0.48) the length 0.6 becomes
  // 0.5, and the direction (0.6, 0.8) gives (0.3, 0.4). Changing kStickDeadZone means recomputing
  // this table.
  struct Case {
    Vector2 raw, out;
  } cases[] = {
      {{0.1f, 0}, {0, 0}},        {{0.2f, 0}, {0, 0}},         {{0.12f, 0.16f}, {0, 0}},   // inside: 0.2
      {{0.6f, 0}, {0.5f, 0}},     {{0, -1}, {0, -1}},          {{0.36f, 0.48f}, {0.3f, 0.4f}},
      {{0.6f, 0.8f}, {0.6f, 0.8f}}, {{1, 1}, {0.70710677f, 0.70710677f}},  // a corner is no faster
  };
  for (const Case& c : cases) {
    Vector2 v = Input::ApplyRadialDeadZone(c.raw, Input::kStickDeadZone);
    EXPECT_NEAR(v.x, c.out.x, 1e-5f) << c.raw.x << ", " << c.raw.y;
    EXPECT_NEAR(v.y, c.out.y, 1e-5f) << c.raw.x << ", " << c.raw.y;
  }
}

TEST(InputGamepad, PadsComeAndGoAndTheirButtonsAreKeys) {
  Input in;
  in.PushGamepadConnected(4, "First");
  in.PushGamepadConnected(9, "Second");
  in.PushGamepadStick(4, GamepadStick::Left, {0.5f, 0});
  in.PushGamepadStick(9, GamepadStick::Left, {0, -0.9f});  // pushed further: this one counts
  in.PushGamepadStick(5, GamepadStick::Left, {1, 1});      // no such pad
  in.PushGamepadButton(9, KeyCode::GamepadSouth, true);
  EXPECT_EQ(in.gamepadCount(), 0) << "nothing before the frame";
  in.BeginFrame();
  EXPECT_EQ(in.gamepadNames(), (std::vector<std::string>{"First", "Second"}));
  // The stick with the greater length wins whole: pad 9 gives -(0.7 / 0.8) = -0.875.
  EXPECT_NEAR(in.GetGamepadStick(GamepadStick::Left).y, -(0.9f - 0.2f) / 0.8f, 1e-5f);
  EXPECT_EQ(in.GetGamepadStick(GamepadStick::Right).sqrMagnitude(), 0);
  EXPECT_TRUE(in.GetKeyDown(KeyCode::GamepadSouth));
  // Unplugging a pad lets go of its buttons and its sticks.
  in.PushGamepadDisconnected(9);
  in.BeginFrame();
  EXPECT_EQ(in.gamepadCount(), 1);
  EXPECT_TRUE(in.GetKeyUp(KeyCode::GamepadSouth));
  // Pad 4's earlier push is still remembered, so it takes over with 0.3 / 0.8 = 0.375 without a
  // new event.
  EXPECT_NEAR(in.GetGamepadStick(GamepadStick::Left).x, (0.5f - 0.2f) / 0.8f, 1e-5f);
  // Pause centres the sticks.
  in.ReleaseAll();
  in.BeginFrame();
  EXPECT_EQ(in.GetGamepadStick(GamepadStick::Left).sqrMagnitude(), 0);
  // Releasing resets input but keeps the pad connected.
  EXPECT_EQ(in.gamepadCount(), 1);
}

TEST(InputModule, FramesOfTheWorldApplyQueuedEvents) {
  test::TestWorld tw{{}, [](World& w) { RegisterInputModule(w); }};
  Input* in = tw->GetService<Input>();
  ASSERT_NE(in, nullptr);
  in->PushPointerDown(0, {4, 4});
  // Stepping the world begins the input frame, so this test never calls BeginFrame itself.
  tw.Step();
  ASSERT_EQ(in->touchCount(), 1);
  EXPECT_EQ(in->GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in->GetTouch(0).phase, TouchPhase::Began) << "asking twice in a frame changes nothing";
  tw.Step();
  EXPECT_EQ(in->GetTouch(0).phase, TouchPhase::Stationary);
  in->PushPointerUp(0, {4, 4});
  tw.Step();
  EXPECT_EQ(in->GetTouch(0).phase, TouchPhase::Ended);
  tw.Step();
  EXPECT_EQ(in->touchCount(), 0);

  // Pausing the world, by any route, lets go of what is held.
  in->PushPointerDown(0, {4, 4});
  in->PushKey(KeyCode::Space, true);
  tw.Step();
  tw.Step();
  ASSERT_TRUE(in->GetKey(KeyCode::Space));
  // Pausing only queues the releases; the step after it makes them visible.
  tw->SetApplicationPaused(true);
  tw.Step();
  ASSERT_EQ(in->touchCount(), 1);
  EXPECT_EQ(in->GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(in->GetKeyUp(KeyCode::Space));
}

}  // namespace
}  // namespace eng
