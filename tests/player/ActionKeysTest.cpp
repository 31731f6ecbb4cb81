// The desktop and gamepad buttons of the player's actions.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/characters/player/PlayerActionKeysTolvik.h"

namespace {

using Action = PlayerActionKeysTolvik::Action;
using K = eng::KeyCode;

TEST(PlayerActionKeys, EachButtonGivesItsActionOnTheFrameItGoesDown) {
  eng::test::TestWorld tw({}, [](eng::World& w) { eng::AddModules(w, {}, {"hs_input"}); });
  eng::Input* in = tw->GetService<eng::Input>();
  ASSERT_NE(in, nullptr);
  struct Case {
    K key;
    Action action;
  } cases[] = {{K::F, Action::Attack},         {K::Mouse1, Action::Attack}, {K::E, Action::Transform},
               {K::Space, Action::Jump},        {K::Z, Action::Zoom},        {K::Q, Action::None},
               {K::Mouse0, Action::None}};  // the left button is a finger on the pad or the camera
  for (const Case& c : cases) {
    in->PushKey(c.key, true);
    tw.Step();
    EXPECT_EQ(PlayerActionKeysTolvik::Pressed(*in), c.action) << static_cast<int>(c.key);
    tw.Step();
    EXPECT_EQ(PlayerActionKeysTolvik::Pressed(*in), Action::None) << "held, not pressed again";
    in->PushKey(c.key, false);
    tw.Step();
  }
  struct Pad {
    K button;
    Action action;
  } pads[] = {{K::GamepadSouth, Action::Attack}, {K::GamepadWest, Action::Transform}, {K::GamepadEast, Action::Jump}};
  in->PushGamepadConnected(0, "pad");
  for (const Pad& p : pads) {
    in->PushGamepadButton(0, p.button, true);
    tw.Step();
    EXPECT_EQ(PlayerActionKeysTolvik::Pressed(*in), p.action) << static_cast<int>(p.button);
    in->PushGamepadButton(0, p.button, false);
    tw.Step();
  }
}

}  // namespace
