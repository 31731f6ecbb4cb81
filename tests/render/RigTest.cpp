// The virtual-camera rig and particles, stepped headless.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"

namespace eng {
namespace {

// A fresh world for each test, holding the real camera, the brain that moves it and a target at
// the origin. Tests add virtual cameras and step the world; they never place the real camera
// themselves.
struct RigFixture : ::testing::Test {
  test::TestWorld tw{{}, [](World& w) { RegisterRenderModule(w); }};
  Camera* cam = nullptr;
  CameraBrain* brain = nullptr;
  Transform* target = nullptr;
  void SetUp() override {
    auto* go = tw->CreateGameObject("Main Camera");
    cam = go->AddComponent<Camera>();
    brain = go->AddComponent<CameraBrain>();
    brain->blendTime = 0.5f;
    target = tw->CreateGameObject("Target")->transform();
  }
  // With the target at the origin and no damping, the camera ends up exactly at the given offset,
  // so tests can compare positions with it directly.
  VirtualCamera* Vcam(const char* name, int priority, Vector3 offset, float fov) {
    auto* v = tw->CreateGameObject(name)->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->follow = target;
    v->lookAt = target;
    v->followOffset = offset;
    v->followDamping = 0;
    v->fieldOfView = fov;
    return v;
  }
};

TEST_F(RigFixture, HighestPriorityDrivesTheCameraAndChangesBlend) {
  VirtualCamera* low = Vcam("Low", 5, {0, 5, -10}, 50);
  // The first virtual camera has nothing to blend from, so a single step already puts the camera
  // in its final place.
  tw.Step();
  EXPECT_EQ(brain->liveCamera(), low);
  Vector3 p = cam->transform()->position();
  EXPECT_NEAR(p.y, 5.0f, 1e-4f);
  EXPECT_NEAR(p.z, -10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f);
  // Looking at the target: it sits in the middle of the screen.
  Vector3 vp = cam->WorldToViewportPoint(target->position());
  EXPECT_NEAR(vp.x, 0.5f, 1e-3f);
  EXPECT_NEAR(vp.y, 0.5f, 1e-3f);

  VirtualCamera* high = Vcam("High", 20, {10, 2, 0}, 70);
  tw.Step();
  EXPECT_EQ(brain->liveCamera(), high);
  EXPECT_TRUE(brain->isBlending());
  // One step is only part of the 0.5 second blend, so the field of view must lie strictly between
  // the two cameras' values.
  float midFov = cam->fieldOfView;
  EXPECT_GT(midFov, 50.0f);
  EXPECT_LT(midFov, 70.0f);
  // 0.6 seconds outlasts the blend of 0.5, so the values below are final ones.
  tw.StepSeconds(0.6);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(cam->transform()->position().x, 10.0f, 1e-3f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 70.0f);

  // Disabling the live one hands back to the next.
  high->set_enabled(false);
  tw.StepSeconds(0.6);
  EXPECT_EQ(brain->liveCamera(), low);
  EXPECT_NEAR(cam->transform()->position().z, -10.0f, 1e-3f);
}

TEST_F(RigFixture, DampedFollowLagsThenCatchesUp) {
  VirtualCamera* v = Vcam("V", 10, {0, 3, -6}, 60);
  v->followDamping = 0.5f;
  tw.Step();
  target->SetPosition({10, 0, 0});
  tw.Step();
  // The target jumped 10 units before a single step. With damping the camera must have started to
  // move but covered less than half the way.
  float x1 = cam->transform()->position().x;
  EXPECT_GT(x1, 0.0f);
  EXPECT_LT(x1, 5.0f);
  tw.StepSeconds(2.0);
  EXPECT_NEAR(cam->transform()->position().x, 10.0f, 0.05f);
}

TEST(Particles, BurstsLiveTheirLifetimeAndStop) {
  test::TestWorld tw{{}, [](World& w) { RegisterRenderModule(w); }};
  auto* ps = tw->CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->duration = 0.2f;
  // No steady emission, so the count of 30 checked below can come from the burst alone.
  ps->rateOverTime = 0;
  ps->burstCount = 30;
  ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;
  ps->gravity = 10;
  ps->endColor = {1, 1, 1, 0};
  ps->Play();
  tw.Step();
  EXPECT_EQ(ps->particleCount(), 30);
  // This passes the 0.2 second duration but not the 0.5 second lifetime: the system has stopped
  // playing while its particles are still in flight, old enough to show fading and falling.
  tw.StepSeconds(0.3);
  EXPECT_FALSE(ps->isPlaying());
  ASSERT_GT(ps->particleCount(), 0);
  EXPECT_LT(ps->particles()[0].color.a, 1.0f) << "fades over life";
  EXPECT_LT(ps->particles()[0].velocity.y, 0.0f) << "gravity pulls down";
  // About 0.7 seconds in all, so every particle has outlived its 0.5 and the system no longer
  // counts as alive.
  tw.StepSeconds(0.4);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isAlive());
  // Emit works on a system that has stopped, and a request beyond maxParticles is cut to that
  // limit.
  ps->Emit(1000);
  EXPECT_EQ(ps->particleCount(), ps->maxParticles);
}

}  // namespace
}  // namespace eng
