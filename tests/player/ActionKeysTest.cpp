// The desktop and gamepad buttons of the player's actions.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "TestWorld.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/core/Prefs.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/api/PrefKeys.h"
#include "game/characters/player/PlayerActionKeysTolvik.h"
#include "game/input/UserInputTolvik.h"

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
    EXPECT_EQ(PlayerActionKeysTolvik::Pressed(*in, nullptr), c.action) << static_cast<int>(c.key);
    tw.Step();
    EXPECT_EQ(PlayerActionKeysTolvik::Pressed(*in, nullptr), Action::None) << "held, not pressed again";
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
    EXPECT_EQ(PlayerActionKeysTolvik::Pressed(*in, nullptr), p.action) << static_cast<int>(p.button);
    in->PushGamepadButton(0, p.button, false);
    tw.Step();
  }
}

// The player's own keys: a rebinding reaches the same actions, a key never does two
// things, the bindings survive a restart, and a stored text that cannot be used leaves the
// defaults in force.
TEST(PlayerActionKeys, RebindingsReachTheSameActionsAndSurviveARestart) {
  eng::test::TestWorld tw({}, [](eng::World& w) { eng::AddModules(w, {}, {"hs_input"}); });
  eng::Input* in = tw->GetService<eng::Input>();
  auto settings = std::make_unique<DesktopSettingsTolvik>(tw.world());
  using A = DesktopSettingsTolvik::Action;
  auto pressed = [&](K k) {
    in->PushKey(k, true);
    tw.Step();
    Action a = PlayerActionKeysTolvik::Pressed(*in, settings.get());
    in->PushKey(k, false);
    tw.Step();
    return a;
  };
  auto moving = [&](K k) {
    in->PushKey(k, true);
    tw.Step();
    eng::Vector2 v = UserInputTolvik::KeyboardMove(*in, settings.get());
    in->PushKey(k, false);
    tw.Step();
    return v;
  };
  EXPECT_EQ(pressed(K::F), Action::Attack);
  ASSERT_TRUE(settings->Rebind(A::Attack, 0, K::G));
  EXPECT_EQ(pressed(K::G), Action::Attack);
  EXPECT_EQ(pressed(K::F), Action::None) << "the old key is free";
  // Taking another action's key moves that action onto this slot's old key.
  ASSERT_TRUE(settings->Rebind(A::Jump, 0, K::E));
  EXPECT_EQ(pressed(K::E), Action::Jump);
  EXPECT_EQ(pressed(K::Space), Action::Transform);
  ASSERT_TRUE(settings->Rebind(A::MoveUp, 0, K::I));
  EXPECT_EQ(moving(K::I).y, 1.0f);
  EXPECT_EQ(moving(K::W).y, 0.0f);
  EXPECT_EQ(moving(K::UpArrow).y, 1.0f) << "the second key of the action stays";
  // Refused: a gamepad button in a key slot and the other way round, keys the game keeps.
  EXPECT_FALSE(settings->Rebind(A::Jump, 0, K::GamepadNorth));
  EXPECT_FALSE(settings->Rebind(A::Jump, 2, K::J));
  EXPECT_FALSE(settings->Rebind(A::Jump, 0, K::Escape));
  EXPECT_FALSE(settings->Rebind(A::Jump, 0, K::F11));
  ASSERT_TRUE(settings->Rebind(A::Zoom, 2, K::GamepadRightShoulder));

  // A restart reads the same bindings back; reset restores every default.
  settings = std::make_unique<DesktopSettingsTolvik>(tw.world());
  EXPECT_EQ(pressed(K::G), Action::Attack);
  EXPECT_EQ(pressed(K::E), Action::Jump);
  EXPECT_EQ(settings->binding(A::Zoom).pad, K::GamepadRightShoulder);
  settings->ResetBindings();
  for (int i = 0; i < DesktopSettingsTolvik::kActionCount; ++i)
    EXPECT_EQ(settings->binding(static_cast<A>(i)), DesktopSettingsTolvik::DefaultBinding(static_cast<A>(i)));
  settings = std::make_unique<DesktopSettingsTolvik>(tw.world());
  EXPECT_EQ(pressed(K::F), Action::Attack);

  struct Stored {
    const char* text;
    const char* why;
  } bad[] = {{"Fly=1,2,3", "\"Fly\" is not an action"},
             {"Jump=32,0", "expected three key numbers"},
             {"Jump=32,0,350,4", "expected three key numbers"},
             {"Jump=27,0,350", "not a key an action can take"},
             {"Jump=350,0,0", "wrong places"},
             {"Jump=102,0,0", "bound to two actions"}};
  for (const Stored& b : bad) {
    SCOPED_TRACE(b.text);
    std::array<DesktopSettingsTolvik::Binding, DesktopSettingsTolvik::kActionCount> out;
    std::string why;
    EXPECT_FALSE(DesktopSettingsTolvik::Decode(b.text, &out, &why));
    EXPECT_NE(why.find(b.why), std::string::npos) << why;
  }
  tw->prefs().SetString(PrefKeys::KeyBindings, "Jump=banana");
  settings = std::make_unique<DesktopSettingsTolvik>(tw.world());
  EXPECT_EQ(pressed(K::Space), Action::Jump) << "a broken stored text leaves the defaults";
}

}  // namespace
