/*
 * Runs tweens in a test world, stepping it frame by frame and checking the values that transforms,
 * materials, routines and behaviours hold afterwards. The fixture registers the tween module and
 * hands out its manager; the tests make tweens, step the world and compare. The expected numbers
 * rest on 60 frames to a second: 15 steps are 0.25 s, half of a 0.5 s tween. Two small behaviours
 * help, one whose routine waits for a tween and one that starts a throwing tween beside a good
 * one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/MaterialTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"

namespace eng {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class WorldTweenTest : public ::testing::Test {
 protected:
  WorldTweenTest() : tw({}, [](World& w) { RegisterTweenModule(w); }) {}
  test::TestWorld tw;
  TweenManager& tm() { return Tweens(tw.world()); }
};

TEST_F(WorldTweenTest, TransformTweensMoveScaleAndTurn) {
  GameObject* parent = tw->CreateGameObject("Parent");
  parent->transform()->SetPosition({0, 10, 0});
  GameObject* go = tw->CreateGameObject("Box", parent->transform());
  Transform* t = go->transform();
  tm().LocalMoveY(t, 0, 0.5f).SetEase(Ease::InQuint);  // a gate dropping into place
  tm().Scale(t, 2.0f, 0.5f).SetEase(Ease::Linear);
  tm().LocalRotate(t, {0, 0, 90}, 0.5f).SetEase(Ease::Linear);
  // Set after the tweens were made, yet the expected fall begins at 4: a tween reads its start
  // value when it first runs, not when it is created.
  t->SetLocalPosition({0, 4, 0});
  tw.Step(15);
  // Halfway, InQuint gives 0.5^5 = 0.03125, so y is 4 * 0.96875 = 3.875; the linear scale from 1
  // to 2 is at 1.5 and the turn at 45 degrees.
  EXPECT_NEAR(t->localPosition().y, 4.0f * (1.0f - 0.03125f), 1e-3f);
  ExpectNear(t->localScale(), {1.5f, 1.5f, 1.5f});
  EXPECT_NEAR(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 0, 45)), 0.0f, 0.05f);
  tw.Step(15);
  EXPECT_FLOAT_EQ(t->localPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(t->position().y, 10.0f);

  // World moves and an endless added spin, restarting every second.
  tm().Move(t, {5, 5, 5}, 0.25f).SetEase(Ease::Linear);
  Tween spin = tm().Rotate(t, {0, 0, 360}, 1.0f, RotateMode::WorldAxisAdd).SetEase(Ease::Linear).SetLoops(-1);
  tw.Step(15);
  ExpectNear(t->position(), {5, 5, 5});
  tw.Step(60);  // 1.25 turns in all
  // The spin adds to the 90 degrees left by the first turn: 75 frames make 1.25 turns, and the
  // extra quarter brings it to 180.
  EXPECT_NEAR(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 0, 90 + 90)), 0.0f, 0.1f);
  EXPECT_TRUE(spin.IsActive());
  // Shortest way versus Euler interpolation past 360.
  GameObject* other = tw->CreateGameObject("Wheel");
  tm().Rotate(other->transform(), {0, 0, 350}, 1.0f).SetEase(Ease::Linear);  // shortest: −10°
  tw.Step(30);
  EXPECT_NEAR(Quaternion::Angle(other->transform()->rotation(), Quaternion::Euler(0, 0, -5)), 0.0f, 0.05f);
  GameObject* wheel = tw->CreateGameObject("Wheel2");
  wheel->transform()->SetEulerAngles({0, 0, 10});
  tm().Rotate(wheel->transform(), {0, 0, 730}, 1.0f, RotateMode::Beyond360).SetEase(Ease::Linear);
  tw.Step(30);  // halfway through two turns: 10 + 360 (the shortest way would be at 10)
  EXPECT_NEAR(Quaternion::Angle(wheel->transform()->rotation(), Quaternion::Euler(0, 0, 10 + 360)), 0.0f, 0.2f);
  tw.Step(15);
  // After 45 of 60 frames the angle is 10 + 0.75 * 720 = 550 degrees, half a turn away from 10.
  // This check tells the Euler path from the shortest way; at the halfway point both look the
  // same.
  EXPECT_NEAR(Quaternion::Angle(wheel->transform()->rotation(), Quaternion::Euler(0, 0, 10 + 540)), 0.0f, 0.2f);
}

TEST_F(WorldTweenTest, ATweenOnADestroyedObjectDiesQuietly) {
  GameObject* go = tw->CreateGameObject("Bubble");
  int completes = 0;
  Tween t = tm().Scale(go->transform(), 1.0f, 0.5f).OnComplete([&] { ++completes; });
  tw.Step(5);
  tw->Destroy(go);
  tw.Step();  // destroyed at the end of this frame
  // The tween needed 30 frames and gets 60 more here, so a count of 0 means it was dropped without
  // completing, not that it is still pending.
  tw.Step(60);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(tm().ActiveCount(), 0u);
  // A null transform gives a dead handle.
  EXPECT_FALSE(tm().Move(nullptr, {}, 1).IsActive());
}

// The tween must be set before Run starts, since the routine awaits this field. doneFrame stays -1
// until the wait is over, then holds the frame in which the routine went on.
struct Waiter : Behaviour {
  Tween tween;
  long long doneFrame = -1;
  Routine Run() {
    co_await WaitFor(tween);
    doneFrame = world().time().frameCount;
  }
};

TEST_F(WorldTweenTest, RoutinesWaitForATween) {
  GameObject* go = tw->CreateGameObject("Loader");
  Waiter* w = go->AddComponent<Waiter>();
  float fill = 0;
  w->tween = tm().Float([&] { return fill; }, [&](float v) { fill = v; }, 0.5f, 1.0f).SetEase(Ease::Linear).SetUnscaled();
  long long start = tw->time().frameCount;
  w->StartCoroutine(w->Run());
  tw->time().timeScale = 0;  // the loading bar runs on real time
  tw.Step(60);
  EXPECT_FLOAT_EQ(fill, 0.5f);
  EXPECT_EQ(w->doneFrame, -1);  // routines run before tweens: it sees the end next frame
  tw.Step();
  EXPECT_EQ(w->doneFrame, start + 61);
}

TEST_F(WorldTweenTest, MaterialFadeUsesTheRenderersOwnCopy) {
  auto shared = std::make_shared<Material>();
  shared->color = {1, 0.5f, 0.25f, 1};
  GameObject* a = tw->CreateGameObject("A");
  GameObject* b = tw->CreateGameObject("B");
  MeshRenderer* ra = a->AddComponent<MeshRenderer>();
  MeshRenderer* rb = b->AddComponent<MeshRenderer>();
  ra->set_sharedMaterial(shared);
  rb->set_sharedMaterial(shared);
  // The delay is 180 frames and the fade 30: after 179 alpha is still 1, after 195 the fade is 15
  // frames in and stands at 0.5, after 210 it has reached 0.
  TweenMaterialAlpha(tm(), ra, 0.0f, 0.5f).SetEase(Ease::Linear).SetDelay(3.0f);
  tw.Step(179);
  EXPECT_FLOAT_EQ(ra->sharedMaterial()->color.a, 1.0f);
  tw.Step(16);
  EXPECT_NEAR(ra->sharedMaterial()->color.a, 0.5f, 1e-3f);
  tw.Step(15);
  EXPECT_FLOAT_EQ(ra->sharedMaterial()->color.a, 0.0f);
  EXPECT_FLOAT_EQ(ra->sharedMaterial()->color.g, 0.5f);
  // By now sharedMaterial() of this renderer returns its own copy, which is why alpha reads 0
  // there while the shared object keeps 1.
  EXPECT_TRUE(ra->hasOwnMaterial());
  EXPECT_FLOAT_EQ(shared->color.a, 1.0f);  // the other renderer's look is untouched
  EXPECT_EQ(rb->sharedMaterial(), shared);
  TweenMaterialColor(tm(), rb, Color::red(), 0.1f);
  tw.Step(6);
  EXPECT_EQ(rb->sharedMaterial()->color, Color::red());
  EXPECT_FLOAT_EQ(shared->color.r, 1.0f);
  EXPECT_FLOAT_EQ(shared->color.g, 0.5f);
}

// Starts two tweens from its own Start: one whose callback or setter throws, one that is fine.
struct Animated : Behaviour {
  bool throwInSetter = false;
  float fineValue = 0;
  int completions = 0;
  void Start() override {
    TweenManager& tm = Tweens(world());
    if (throwInSetter) {
      // The setter accepts values up to 0.5 before it throws, so the failure comes in the middle
      // of a running tween.
      tm.Value(0, 1, 0.2f, [](float v) {
        if (v > 0.5f) throw std::runtime_error("setter broke");
      });
    } else {
      tm.DelayedCall(0.1f, [this] {
        ++completions;
        throw std::runtime_error("callback broke");
      });
    }
    tm.Value(0, 1, 0.5f, [this](float v) { fineValue = v; });
  }
};

TEST_F(WorldTweenTest, ATweenThatThrowsIsDroppedAndSwitchesOffTheBehaviourThatMadeIt) {
  for (bool setter : {false, true}) {
    SCOPED_TRACE(setter ? "setter" : "callback");
    tw->log().ClearCaptured();
    GameObject* go = tw->CreateGameObject(setter ? "Setter" : "Callback");
    auto* a = go->AddComponent<Animated>();
    a->throwInSetter = setter;
    tw.Step(40);
    // Switching the behaviour off does not stop its remaining tweens: the good one needs 30 of the
    // 40 frames, runs on after the failure and ends at 1.
    EXPECT_FALSE(a->enabled());
    EXPECT_EQ(a->completions, setter ? 0 : 1);
    EXPECT_FLOAT_EQ(a->fineValue, 1.0f);  // the other tween ran to its end
    int logged = 0;
    std::string line = std::string("a tween of Animated on '") + go->name() + "' threw: " +
                       (setter ? "setter broke" : "callback broke");
    for (const auto& l : tw->log().Lines()) logged += l.find(line) != std::string::npos ? 1 : 0;
    // Exactly one line: a dropped tween must not throw and log again in later frames.
    EXPECT_EQ(logged, 1) << ::testing::PrintToString(tw->log().Lines());
  }
  // Made outside any behaviour: logged and dropped.
  tw->log().ClearCaptured();
  int calls = 0;
  tm().DelayedCall(0, [&] {
    ++calls;
    throw std::runtime_error("loose callback broke");
  });
  tw.Step(5);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(tw->log().Lines().size(), 1u);
  EXPECT_NE(tw->log().Lines()[0].find("a tween threw: loose callback broke"), std::string::npos);
}

}  // namespace
}  // namespace eng
