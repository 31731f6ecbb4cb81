// The match controls built from the shipped template on a canvas of one unit per pixel
// (1280 × 720): touches fed through the Input service as the platform feeds them, and the
// keys and gamepad sticks on top.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"
#include "game/input/GameInputModule.h"
#include "game/input/TouchPadTolvik.h"
#include "game/input/UserInputTolvik.h"
#include "game/match/GameManagerTolvik.h"

using eng::Vector2;

namespace {

constexpr float kTol = 1e-4f;

struct UserInputTest : ::testing::Test {
  // Declared first on purpose: members are initialised in order, and the references below are
  // taken from this world and its services.
  eng::test::TestWorld tw{{}, [](eng::World& w) {
                            eng::RegisterInputModule(w);
                            eng::RegisterUiModule(w);
                            RegisterGameInputModule(w);
                          }};
  eng::World& w = tw.world();
  eng::Input& in = *w.GetService<eng::Input>();
  eng::RectTransform* canvas = nullptr;
  UserInputTolvik* user = nullptr;
  TouchPadTolvik* pad = nullptr;
  std::vector<Vector2> moves, turns;

  void SetUp() override {
    // Fixes the screen at 1280 × 720 whatever the host display, so the pixel positions in the
    // tests are also canvas units.
    w.GetService<eng::UiSystem>()->SetScreenSizeOverride({1280, 720});
    eng::GameObject* c = w.CreateGameObject("Canvas");
    canvas = c->AddComponent<eng::RectTransform>();
    c->AddComponent<eng::Canvas>();
    eng::GameObject* root = w.Instantiate("UI/UserInput", canvas);
    // A fatal failure in SetUp skips the test body, so the tests can use user and pad without null
    // checks. The world's log is printed because it may say why the template did not load.
    ASSERT_NE(root, nullptr) << ::testing::PrintToString(w.log().Lines());
    user = root->GetComponent<UserInputTolvik>();
    pad = root->transform()->Find("MoveArea")->gameObject()->GetComponent<TouchPadTolvik>();
    // These hooks are static and the lambdas capture this fixture, so TearDown has to clear them
    // before the fixture is gone.
    UserInputTolvik::UpdateMove = [this](Vector2 v) { moves.push_back(v); };
    UserInputTolvik::UpdateRotate = [this](Vector2 v) { turns.push_back(v); };
    tw.Step();  // first frame: the pad hides itself
  }
  void TearDown() override {
    UserInputTolvik::UpdateMove = nullptr;
    UserInputTolvik::UpdateRotate = nullptr;
  }
  // Clears the records first, so the sizes checked afterwards count the outputs of this one frame.
  void Frame() {
    moves.clear();
    turns.clear();
    tw.Step();
  }
  static bool Near(Vector2 a, Vector2 b, float tol = kTol) { return (a - b).magnitude() < tol; }
  Vector2 ScreenOf(eng::RectTransform* r) { return r->worldRect().center(); }
  bool Shown(eng::RectTransform* r) { return r->gameObject()->activeInHierarchy(); }
};

TEST_F(UserInputTest, PadFollowsTheFingerAndKeepsItsDirectionWhileHeld) {
  EXPECT_FALSE(Shown(pad->pad));
  EXPECT_TRUE(Shown(pad->rest));
  EXPECT_FLOAT_EQ(pad->maxRadius, 110);
  const Vector2 start{300, 260};
  // Id 3 and not 0, so the check on leftTouchId shows that the pointer's own id is kept.
  in.PushPointerDown(3, start);
  Frame();
  ASSERT_EQ(user->leftTouchId, 3);
  EXPECT_TRUE(Shown(pad->pad) && Shown(pad->thumb));
  EXPECT_FALSE(Shown(pad->rest));
  EXPECT_TRUE(Near(ScreenOf(pad->pad), start, 0.01f));
  // The press alone already reports once, with a zero direction, because the finger has not left
  // the starting point.
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_TRUE(Near(moves[0], {0, 0}));

  in.PushPointerMove(3, start + Vector2{30, 40});
  Frame();
  ASSERT_EQ(moves.size(), 1u);
  // The offset (30, 40) has length 50, and dividing by it gives (0.6, 0.8). The output is a pure
  // direction: 50 of the 110 units of radius do not make it weaker.
  EXPECT_TRUE(Near(moves[0], {0.6f, 0.8f}));
  EXPECT_TRUE(Near(ScreenOf(pad->thumb), start + Vector2{30, 40}, 0.01f));
  // Held still: the same direction every frame, so the player keeps walking.
  for (int i = 0; i < 3; ++i) {
    Frame();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(Near(moves[0], {0.6f, 0.8f}));
  }
  in.PushPointerUp(3, start + Vector2{30, 40});
  Frame();
  EXPECT_TRUE(Near(moves.back(), {0, 0}));
  EXPECT_EQ(user->leftTouchId, -1);
  EXPECT_FALSE(Shown(pad->pad));
  EXPECT_TRUE(Shown(pad->rest));
}

TEST_F(UserInputTest, ThumbStopsAtTheRingWhileTheDirectionFollowsTheFinger) {
  const Vector2 start{300, 300};
  in.PushPointerDown(0, start);
  Frame();
  // The thumb is clamped to 110 units from the start at (300, 300) while the direction stays a
  // unit vector. For the finger at (600, 700) the offset is (300, 400), length 500, direction
  // (0.6, 0.8), so the thumb lands at (300 + 66, 300 + 88) = (366, 388).
  struct Case {
    Vector2 finger, thumb, out;
  } cases[] = {
      {{400, 300}, {400, 300}, {1, 0}},             // inside the ring
      {{700, 300}, {410, 300}, {1, 0}},             // beyond it, still on the left half's finger
      {{300 + 300, 300 + 400}, {366, 388}, {0.6f, 0.8f}},
      {{300, 0}, {300, 190}, {0, -1}},
  };
  for (const Case& c : cases) {
    in.PushPointerMove(0, c.finger);
    Frame();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(Near(moves[0], c.out)) << moves[0].x << ", " << moves[0].y;
    EXPECT_TRUE(Near(ScreenOf(pad->thumb), c.thumb, 0.01f)) << ScreenOf(pad->thumb).x << ", " << ScreenOf(pad->thumb).y;
    // The ring stays where the finger went down, even when the finger is far outside it.
    EXPECT_TRUE(Near(ScreenOf(pad->pad), start, 0.01f));
  }
}

TEST_F(UserInputTest, AFingerStartingOnTheRotateSideTurnsAndNeverSteers) {
  // Which side a finger serves is settled where it goes down and holds until it is released.
  in.PushPointerDown(0, {1000, 400});
  Frame();
  EXPECT_EQ(user->rightTouchId, 0);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_TRUE(Near(turns[0], {0, 0}));
  // Slide across onto the pad's half: every move is a drag delta, nothing steers.
  struct Step {
    // The delta is measured from the previous frame's position, not from the press: (1000, 400) to
    // (900, 380) gives (-100, -20), and the next move to (700, 380) gives (-200, 0).
    Vector2 finger, delta;
  } steps[] = {{{900, 380}, {-100, -20}}, {{700, 380}, {-200, 0}}, {{400, 380}, {-300, 0}}, {{200, 380}, {-200, 0}}};
  for (const Step& st : steps) {
    in.PushPointerMove(0, st.finger);
    Frame();
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_TRUE(Near(turns[0], st.delta)) << turns[0].x << ", " << turns[0].y;
    EXPECT_TRUE(moves.empty());
  }
  Frame();  // held still: no turn
  // A turn is a movement and not a held direction, so a still finger reports zero, unlike the pad,
  // which repeats its direction.
  EXPECT_TRUE(Near(turns.at(0), {0, 0}));
  EXPECT_EQ(user->leftTouchId, -1);
  EXPECT_FALSE(Shown(pad->pad));
}

TEST_F(UserInputTest, TwoFingersDownInOneFrameAreBothTakenAndPauseZeroesBoth) {
  // The rotating finger is pushed first, so roles have to follow from position and not from the
  // order of arrival.
  in.PushPointerDown(0, {1000, 300});
  in.PushPointerDown(1, {200, 300});
  Frame();
  EXPECT_EQ(user->rightTouchId, 0);
  EXPECT_EQ(user->leftTouchId, 1);
  in.PushPointerMove(0, {1050, 300});
  in.PushPointerMove(1, {200, 400});
  Frame();
  ASSERT_EQ(turns.size(), 1u);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_TRUE(Near(turns[0], {50, 0}));
  EXPECT_TRUE(Near(moves[0], {0, 1}));
  // The application pauses mid-drag: both outputs go to zero and both fingers are let go.
  moves.clear();
  turns.clear();
  // No frame is stepped after this, so the zeroes have to be sent from within the pause call
  // itself. Otherwise the last direction would stay in force while the application is paused.
  w.SetApplicationPaused(true);
  ASSERT_FALSE(moves.empty());
  ASSERT_FALSE(turns.empty());
  EXPECT_TRUE(Near(moves.back(), {0, 0}));
  EXPECT_TRUE(Near(turns.back(), {0, 0}));
  EXPECT_EQ(user->leftTouchId, -1);
  EXPECT_EQ(user->rightTouchId, -1);
  w.SetApplicationPaused(false);
  in.PushPointerMove(1, {260, 400});  // the same finger goes on: it no longer steers
  Frame();
  EXPECT_TRUE(moves.empty());
}

TEST_F(UserInputTest, ATouchThatStartsOnAControlIsIgnoredForItsWholeLife) {
  eng::GameObject* b = w.CreateGameObject("Button");
  auto* r = b->AddComponent<eng::RectTransform>();
  r->SetParent(canvas, false);
  // With anchors and pivot at the corner the button covers 100 to 220 on both axes, so the press
  // at (150, 150) lands on it.
  r->SetAnchors({0, 0}, {0, 0});
  r->SetPivot({0, 0});
  r->SetAnchoredPosition({100, 100});
  r->SetSizeDelta({120, 120});
  b->AddComponent<eng::Image>();
  in.PushPointerDown(0, {150, 150});
  Frame();
  // Nothing lies under the finger any more, so testing only its current position would wrongly let
  // it steer. The touch has to be remembered as ignored from its press.
  in.PushPointerMove(0, {400, 400});  // off the button, onto the open pad area
  Frame();
  in.PushPointerMove(0, {900, 400});  // and on to the rotate side
  Frame();
  EXPECT_TRUE(moves.empty());
  EXPECT_TRUE(turns.empty());
  EXPECT_EQ(user->leftTouchId, -1);
  EXPECT_EQ(user->rightTouchId, -1);
  // A second finger next to it is a normal pad touch.
  in.PushPointerDown(1, {400, 300});
  Frame();
  EXPECT_EQ(user->leftTouchId, 1);
}

TEST_F(UserInputTest, MatchEndAndDisablingReleaseBothSides) {
  // A match controller (asleep: only its events are used here).
  eng::GameObject* gmo = w.CreateGameObject("GameManager");
  // The node is inactive while the component is added and disabled, so the controller is not
  // enabled at any point when the node comes back on.
  gmo->SetActive(false);
  auto* gm = gmo->AddComponent<GameManagerTolvik>();
  gm->set_enabled(false);
  gmo->SetActive(true);
  int others = 0;
  gm->EndGame.Add([&] { ++others; });
  // An input takes the match end when it first runs; a later one takes it over, and the
  // controller's other listeners stay.
  user->gameObject()->SetActive(false);
  eng::GameObject* first = w.Instantiate("UI/UserInput", canvas);
  tw.Step();
  // One listener is the test's counter, the other is the first input.
  EXPECT_EQ(gm->EndGame.Count(), 2u);
  first->SetActive(false);
  eng::GameObject* root = w.Instantiate("UI/UserInput", canvas);
  tw.Step();
  // Still two: the new input replaced the earlier input's listener instead of adding a third. The
  // count of others after Invoke shows that the counter was not the one replaced.
  EXPECT_EQ(gm->EndGame.Count(), 2u);
  auto* input = root->GetComponent<UserInputTolvik>();
  auto* ownPad = root->transform()->Find("MoveArea")->gameObject()->GetComponent<TouchPadTolvik>();

  in.PushPointerDown(0, {1000, 300});
  in.PushPointerDown(1, {200, 300});
  Frame();
  ASSERT_EQ(input->leftTouchId, 1);
  ASSERT_EQ(input->rightTouchId, 0);
  moves.clear();
  turns.clear();
  // Invoked directly with no frame in between, so the release and the single zero per side come
  // from the listener itself.
  gm->EndGame.Invoke();
  EXPECT_EQ(others, 1);
  EXPECT_EQ(input->leftTouchId, -1);
  EXPECT_EQ(input->rightTouchId, -1);
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_TRUE(Near(moves[0], {0, 0}));
  EXPECT_TRUE(Near(turns[0], {0, 0}));
  EXPECT_FALSE(Shown(ownPad->pad));

  // Lifts both old fingers, so the touch with id 2 starts from a clean state.
  in.PushPointerUp(0, {1000, 300});
  in.PushPointerUp(1, {200, 300});
  Frame();
  in.PushPointerDown(2, {200, 300});
  Frame();
  ASSERT_EQ(input->leftTouchId, 2);
  moves.clear();
  // Disabling has to send the zero at once, since a disabled input gets no further frames in which
  // to do it.
  input->set_enabled(false);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_TRUE(Near(moves[0], {0, 0}));
  EXPECT_FALSE(Shown(ownPad->pad));
  input->set_enabled(true);
  // Finger 2 is still down, but enabling the input does not pick it up again.
  EXPECT_EQ(input->leftTouchId, -1);
}

TEST_F(UserInputTest, KeysGiveThePadsUnitVectorsAndALiftGivesZeroOnce) {
  using K = eng::KeyCode;
  // A diagonal is (1, 1) scaled to unit length, so both components are the square root of one
  // half, about 0.707.
  const float d = std::sqrt(0.5f);
  // Opposite keys cancel, so A, D and W together leave (0, 1). A letter and its arrow count once:
  // W with Up gives (0, 1) and not a doubled value.
  struct Case {
    std::vector<K> keys;
    Vector2 out;
  } cases[] = {
      {{K::W}, {0, 1}},          {{K::S}, {0, -1}},           {{K::A}, {-1, 0}},
      {{K::D}, {1, 0}},          {{K::W, K::D}, {d, d}},      {{K::A, K::S}, {-d, -d}},
      {{K::UpArrow, K::LeftArrow}, {-d, d}}, {{K::DownArrow, K::RightArrow}, {d, -d}},
      {{K::W, K::S}, {0, 0}},    {{K::A, K::D, K::W}, {0, 1}}, {{K::W, K::UpArrow}, {0, 1}},
  };
  for (const Case& c : cases) {
    for (K k : c.keys) in.PushKey(k, true);
    Frame();
    // Keys that cancel may cause no output at all, so an empty record is read as zero here.
    Vector2 got = moves.empty() ? Vector2{} : moves.back();
    EXPECT_TRUE(Near(got, c.out)) << static_cast<int>(c.keys[0]) << ": " << got.x << ", " << got.y;
    for (K k : c.keys) in.PushKey(k, false);
    Frame();
    // The closing zero is demanded only after real movement; the cancelled pair had nothing to
    // stop.
    if (c.out.sqrMagnitude() > 0) {
      ASSERT_EQ(moves.size(), 1u);
      EXPECT_TRUE(Near(moves[0], {0, 0}));
    }
    Frame();
    EXPECT_TRUE(moves.empty());  // nothing more once at rest
  }
  // A finger on the pad wins over the keys.
  in.PushKey(K::W, true);
  // W is still held, so a mix of both sources would show an upward part in the result. The
  // expected (1, 0) comes from the finger alone.
  in.PushPointerDown(0, {300, 300});
  Frame();
  in.PushPointerMove(0, {400, 300});
  Frame();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_TRUE(Near(moves[0], {1, 0}));
}

TEST_F(UserInputTest, GamepadSticksMoveAndTurnPastARadialDeadZone) {
  in.PushGamepadConnected(7, "Test pad");
  // The dead zone goes by the length of the push: (0.1, 0.12) is about 0.16 long and gives
  // nothing, while (0.3, 0.3) below is about 0.42 and steers at full strength.
  in.PushGamepadStick(7, eng::GamepadStick::Left, {0.1f, 0.12f});  // inside the dead zone
  Frame();
  EXPECT_TRUE(moves.empty());
  in.PushGamepadStick(7, eng::GamepadStick::Left, {0.3f, 0.3f});
  Frame();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_TRUE(Near(moves[0], Vector2{1, 1}.normalized()));  // a unit vector like the pad's
  in.PushGamepadStick(7, eng::GamepadStick::Right, {1, 0});
  Frame();
  ASSERT_EQ(turns.size(), 1u);
  // A full push turns by the speed multiplied by the frame time, here one sixtieth of a second, so
  // the turn rate does not depend on the frame rate.
  EXPECT_NEAR(turns[0].x, user->gamepadTurnSpeed / 60.0f, 1e-3f);
  EXPECT_NEAR(turns[0].y, 0, 1e-6f);
  // Unplugged mid-push: both stop once.
  in.PushGamepadDisconnected(7);
  Frame();
  // Both sticks were still pushed when the pad vanished, so the input has to send the zeroes
  // itself, once per side. The following frame must be silent again.
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_TRUE(Near(moves[0], {0, 0}));
  EXPECT_TRUE(Near(turns[0], {0, 0}));
  Frame();
  EXPECT_TRUE(moves.empty() && turns.empty());
}

}  // namespace
