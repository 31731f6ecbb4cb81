// The follow camera's drag, clamp and easing, the rig kept in front of walls, and the two
// world-space helpers.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/input/CameraControllerTolvik.h"
#include "game/input/ObjectLookAtCameraControllerTolvik.h"
#include "game/input/UserInputTolvik.h"
#include "game/input/WorldObjectConstantSizeTolvik.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  // The rig is wired while inactive and switched on only once the pivot, speed and limits are set,
  // so the controller's activation code finds them in place. The two steps then let start-up
  // finish before a test drags.
  CameraTest() : tw({}, [](eng::World& w) { eng::AddModules(w, {}, {"hs_game_input"}); }) {
    pivot = tw->CreateGameObject("Pivot")->transform();
    pivot->SetPosition({0, 1.6f, 0});
    eng::GameObject* go = tw->CreateGameObject("CameraRig");
    go->SetActive(false);
    cam = go->AddComponent<CameraControllerTolvik>();
    cam->camFollowTarget = pivot;
    // Degrees per unit of drag: 50 units turn the target by 50 × 0.2 = 10 degrees.
    cam->rotateSpeed = 0.2f;
    cam->minXAngle = -20;
    cam->maxXAngle = 40;
    cam->thresold = 0.5f;
    go->SetActive(true);
    tw.Step(2);
  }
  // Euler angles can come back as 350 where -10 is meant, so both helpers measure the signed
  // difference from 0.
  float Pitch() const { return eng::Mathf::DeltaAngle(0, pivot->localRotation().eulerAngles().x); }
  float Yaw() const { return eng::Mathf::DeltaAngle(0, pivot->localRotation().eulerAngles().y); }

  eng::test::TestWorld tw;
  // Both point into tw's world and are never deleted here.
  eng::Transform* pivot = nullptr;
  CameraControllerTolvik* cam = nullptr;
};

TEST_F(CameraTest, DragUpPitchesUpToMinXAngleDownStopsAtMaxXAngleAndYawIsNotWrapped) {
  ASSERT_TRUE(UserInputTolvik::UpdateRotate);  // the drag reaches the camera
  UserInputTolvik::UpdateRotate({0, 50});    // up by 50 units: -10 degrees
  EXPECT_FLOAT_EQ(cam->targetAngle.x, -10);
  // From -10 this would reach -110, so the lower limit of -20 decides. The next drag adds 200 and
  // meets the upper limit of 40.
  UserInputTolvik::UpdateRotate({0, 500});
  EXPECT_FLOAT_EQ(cam->targetAngle.x, -20);
  UserInputTolvik::UpdateRotate({0, -1000});
  EXPECT_FLOAT_EQ(cam->targetAngle.x, 40);
  // Each drag adds 100 degrees. A wrapped yaw would read 140 instead of 500.
  for (int i = 0; i < 5; ++i) UserInputTolvik::UpdateRotate({500, 0});
  EXPECT_FLOAT_EQ(cam->targetAngle.y, 500);
  EXPECT_EQ(cam->targetAngle.z, 0);
  // No frame runs between the reset and the checks, so the pivot itself must snap back and not
  // ease there.
  cam->ResetAngle();
  EXPECT_EQ(cam->targetAngle, eng::Vector3::zero());
  EXPECT_EQ(pivot->rotation(), eng::Quaternion::identity());
}

TEST_F(CameraTest, EasesAFractionPerFrameAfterTheDragEndsUntilWithinTheThreshold) {
  cam->SetTargetRotate({150, 0});  // yaw target 30
  cam->SetTargetRotate({0, 0});    // the finger stops
  tw.Step();
  float first = Yaw();
  EXPECT_NEAR(first, 30 * 0.2f, 0.3f);  // a fifth of the way in one frame
  tw.Step();
  EXPECT_GT(Yaw(), first);
  tw.StepSeconds(2);
  EXPECT_NEAR(Yaw(), 30, 0.5f);
  EXPECT_LT(std::fabs(Yaw() - 30), 0.5f + 1e-3f);
  // Exact equality holds because easing stops once the gap is below thresold. At a fifth per
  // frame, 30 × 0.8^n first drops under 0.5 at the 19th frame, so the yaw rests slightly short of
  // 30.
  float settled = Yaw();
  tw.StepSeconds(1);
  EXPECT_EQ(Yaw(), settled);  // within the threshold: left alone
}

TEST_F(CameraTest, FrozenWhileTheGameIsPausedTheTargetStillMovesAndIsReachedAfter) {
  tw->time().timeScale = 0;
  // The target changes inside this call, while the pivot moves only in frames with a running time
  // scale. That is why the pivot is still at identity after a second of stepping, although the
  // target already reads 20.
  cam->SetTargetRotate({0, -100});  // down: pitch target 20
  tw.StepSeconds(1);
  EXPECT_EQ(pivot->localRotation(), eng::Quaternion::identity());
  EXPECT_FLOAT_EQ(cam->targetAngle.x, 20);
  tw->time().timeScale = 1;
  tw.StepSeconds(2);
  EXPECT_NEAR(Pitch(), 20, 0.5f);
}

TEST_F(CameraTest, RigIsPulledInFrontOfAWallBetweenItAndThePivotAndLooksDownWhenItCan) {
  eng::GameObject* rigGo = tw->CreateGameObject("Rig");
  auto* rig = rigGo->AddComponent<eng::VirtualCamera>();
  rig->follow = pivot;
  rig->offsetSpace = eng::FollowOffsetSpace::Target;
  rig->followOffset = {0, 3, -8};
  cam->virtualCam = rig;
  // rigOffset holds the authored offset, while followOffset is the live value that the controller
  // rewrites. Both must start equal for the unobstructed check below.
  cam->rigOffset = rig->followOffset;
  // Bit 11 matches the layer given to the wall further down; on another layer the wall would not
  // be in this mask.
  cam->wallMask = 1u << 11;
  cam->wallMargin = 0.4f;

  tw.Step();
  EXPECT_EQ(rig->followOffset, (eng::Vector3{0, 3, -8}));  // nothing in the way

  // A tall wall 3 units behind: no view over it, so the camera comes in front of it.
  eng::GameObject* wall = tw->CreateGameObject("Wall");
  wall->SetLayer(11);
  wall->transform()->SetPosition({0, 5, -3.5f});
  wall->AddComponent<eng::BoxCollider>()->set_size({20, 10, 1});
  tw.Step(2);
  // The offset is in the pivot's space, but the pivot is never turned in this test, so adding it
  // directly gives the world position.
  eng::Vector3 at = pivot->position() + rig->followOffset;
  EXPECT_GT(at.z, -3.0f);  // the wall's face is at z = -3
  // The authored offset is √(3² + 8²) ≈ 8.54 long, so the bound means the camera never ends up
  // farther away than authored.
  EXPECT_LT(rig->followOffset.magnitude(), 8.6f);

  // A low wall: the camera looks down from higher up instead, as far away as authored.
  wall->transform()->SetPosition({0, 0.5f, -2});
  wall->GetComponent<eng::BoxCollider>()->set_size({20, 4, 1});  // top at 2.5, face at z = -1.5
  tw.Step(2);
  // Same length but a larger y: the offset swings up over the wall's top instead of shortening.
  EXPECT_NEAR(rig->followOffset.magnitude(), eng::Vector3(0, 3, -8).magnitude(), 1e-3f);
  EXPECT_GT(rig->followOffset.y, 3);

  // With the wall gone the exact authored offset must return, which shows that the adjusted one
  // does not build up from frame to frame.
  wall->SetActive(false);
  tw.Step(2);
  EXPECT_EQ(rig->followOffset, (eng::Vector3{0, 3, -8}));
}

TEST_F(CameraTest, ALabelKeepsItsScreenSizeAndFacesTheCamera) {
  // The arguments multiply: 10 × 0.005 × 60 = 3. The label below stands 10 units from a camera
  // with a field of view of 60, so it must reach the same scale with its component's default
  // factor.
  EXPECT_FLOAT_EQ(WorldObjectConstantSizeTolvik::ScaleAt(10, 0.005f, 60), 3.0f);

  eng::GameObject* camGo = tw->CreateGameObject("Main Camera");
  auto* camera = camGo->AddComponent<eng::Camera>();
  camera->isMain = true;
  camera->fieldOfView = 60;
  // The 30 degree yaw tells the two behaviours apart: the label faces along the line from the
  // camera to itself, here +Z, while the bubble takes over the camera's own forward and up.
  camGo->transform()->SetPositionAndRotation({0, 0, 0}, eng::Quaternion::Euler(0, 30, 0));
  eng::GameObject* label = tw->CreateGameObject("Label");
  label->transform()->SetPosition({0, 0, 10});
  label->AddComponent<WorldObjectConstantSizeTolvik>();
  eng::GameObject* bubble = tw->CreateGameObject("Bubble");
  bubble->transform()->SetPosition({3, 1, 5});
  bubble->AddComponent<ObjectLookAtCameraControllerTolvik>();
  tw.Step(2);
  EXPECT_NEAR(label->transform()->localScale().x, 3.0f, 1e-4f);
  EXPECT_NEAR(label->transform()->localScale().z, 3.0f, 1e-4f);
  EXPECT_NEAR(eng::Vector3::Angle(label->transform()->forward(), {0, 0, 1}), 0, 0.01f);  // away from the camera
  EXPECT_NEAR(eng::Vector3::Angle(bubble->transform()->forward(), camGo->transform()->forward()), 0, 0.01f);
  EXPECT_NEAR(eng::Vector3::Angle(bubble->transform()->up(), camGo->transform()->up()), 0, 0.01f);
}

}  // namespace
