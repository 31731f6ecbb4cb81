// The desktop settings page: the display switches, rebinding by pressing the new key, the
// reset, back, and its texts at every text size.
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/api/PrefKeys.h"
#include "game/ui/desktop/DesktopSettingsPopupControllerTolvik.h"
#include "game/ui/framework/UIConfigTolvik.h"

namespace {

using K = eng::KeyCode;
using A = DesktopSettingsTolvik::Action;

// Opens the real settings page in a framework world and drives it by object path and by pushed
// keys. SetUp fills the two pointers from that world, and a failed ASSERT there keeps the test
// body from running with a null pointer.
class DesktopPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cast gives null both when nothing opened and when another kind of page did, and the next
    // line catches either.
    popup = dynamic_cast<DesktopSettingsPopupControllerTolvik*>(fw.manager->OpenUI(API::UI::UIConfigTolvik::DesktopSettings));
    ASSERT_NE(popup, nullptr);
    fw.tw.StepSeconds(0.7);  // the slide in
    settings = DesktopSettingsTolvik::Get(fw.world());
    ASSERT_NE(settings, nullptr);
  }
  // Paths are relative to the page's window. A missing object gives null, which callers have to
  // check.
  eng::GameObject* Find(const std::string& path) {
    eng::Transform* t = popup->transform()->Find("Content/Window/" + path);
    return t ? t->gameObject() : nullptr;
  }
  std::string Label(const std::string& button) {
    eng::GameObject* b = Find(button);
    eng::Transform* l = b ? b->transform()->Find("Label") : nullptr;
    return l ? l->gameObject()->GetComponent<eng::Text>()->text() : "<none>";
  }
  // Sends the click to the object itself, not to a screen position, then steps once so the page
  // can react. A failed ASSERT leaves only this helper; the calling test goes on.
  void Click(const std::string& path) {
    ASSERT_NE(Find(path), nullptr) << path;
    ASSERT_TRUE(ui().events().Click(Find(path))) << path;
    fw.tw.Step();
  }
  // Down and up fall in separate steps, so the page sees a full press and no key is still held
  // when the next one comes.
  void Press(K k) {
    input().PushKey(k, true);
    fw.tw.Step();
    input().PushKey(k, false);
    fw.tw.Step();
  }
  eng::UiSystem& ui() { return *fw->GetService<eng::UiSystem>(); }
  eng::Input& input() { return *fw->GetService<eng::Input>(); }
  uitest::FrameworkWorld fw;
  DesktopSettingsPopupControllerTolvik* popup = nullptr;
  DesktopSettingsTolvik* settings = nullptr;
};

TEST_F(DesktopPage, DisplaySwitchesApplyAtOnceAndAreKept) {
  EXPECT_EQ(Label("Display/TextSizeButtonSlot/TextSizeButton"), "100 %");
  // Starting from 100, three clicks walk through the sizes and wrap round. Each click must show in
  // the setting, the UI scale (125 gives 1.25), the saved preference and the label.
  for (int want : {125, 150, 100}) {
    Click("Display/TextSizeButtonSlot/TextSizeButton");
    EXPECT_EQ(settings->textSizePercent(), want);
    EXPECT_FLOAT_EQ(ui().textScale(), want / 100.0f);
    EXPECT_EQ(fw->prefs().GetInt(PrefKeys::TextSize), want);
    EXPECT_EQ(Label("Display/TextSizeButtonSlot/TextSizeButton"), std::to_string(want) + " %");
  }
  Click("Display/ColorBlindButtonSlot/ColorBlindButton");
  Click("Display/ReducedMotionButtonSlot/ReducedMotionButton");
  EXPECT_TRUE(settings->colorBlind());
  EXPECT_TRUE(settings->reducedMotion());
  EXPECT_EQ(Label("Display/ColorBlindButtonSlot/ColorBlindButton"), "On");
  EXPECT_EQ(fw->prefs().GetInt(PrefKeys::ColorBlindMode), 1);
  EXPECT_EQ(fw->prefs().GetInt(PrefKeys::ReducedMotion), 1);

  // Every label of the page fits at every text size.
  for (int size : DesktopSettingsTolvik::kTextSizes) {
    // Sets the size directly, then steps before asking for clipped texts. Failures are added
    // without stopping, so one run names each clipped label at each size.
    settings->SetTextSizePercent(size);
    fw.tw.Step();
    for (eng::Text* t : ui().ClippedTexts()) ADD_FAILURE() << size << " %: " << t->gameObject()->name() << " \"" << t->text() << "\"";
  }
}

TEST_F(DesktopPage, AKeyButtonBindsTheNextKeyOfItsKind) {
  // In these names the first number is the action's row (4 Attack, 6 Jump, 7 Zoom) and the second
  // the slot, where 0 is the first key and 2 the pad button.
  const std::string attack = "Controls/Key4_0Slot/Key4_0";
  EXPECT_EQ(Label(attack), "F");
  Click(attack);
  EXPECT_TRUE(popup->isWaitingForKey());
  EXPECT_EQ(Label(attack), "Press a key");
  Press(K::G);
  EXPECT_FALSE(popup->isWaitingForKey());
  EXPECT_EQ(settings->binding(A::Attack).keys[0], K::G);
  EXPECT_EQ(Label(attack), "G");

  // The pad slot waits through keyboard keys for a pad button; taking Zoom's button gives
  // Zoom the old one.
  const std::string jumpPad = "Controls/Key6_2Slot/Key6_2";
  Click(jumpPad);
  Press(K::J);
  EXPECT_TRUE(popup->isWaitingForKey());
  // The pad is connected before its button is pushed, and as with keys the press and the release
  // get a step each.
  input().PushGamepadConnected(0, "pad");
  input().PushGamepadButton(0, K::GamepadNorth, true);
  fw.tw.Step();
  input().PushGamepadButton(0, K::GamepadNorth, false);
  fw.tw.Step();
  EXPECT_FALSE(popup->isWaitingForKey());
  EXPECT_EQ(settings->binding(A::Jump).pad, K::GamepadNorth);
  EXPECT_EQ(settings->binding(A::Zoom).pad, K::GamepadEast);
  // Zoom's button was not clicked, so its label shows that a swap also refreshes the other row.
  EXPECT_EQ(Label("Controls/Key7_2Slot/Key7_2"), "Pad B");

  // Escape while waiting gives up and leaves the page open; the next Escape is back.
  Click(attack);
  Press(K::Escape);
  EXPECT_FALSE(popup->isWaitingForKey());
  // Escape was taken as cancel and not as the new key, so the binding from before is untouched.
  EXPECT_EQ(settings->binding(A::Attack).keys[0], K::G);
  EXPECT_TRUE(popup->gameObject()->activeInHierarchy());

  ASSERT_NE(popup->resetButton, nullptr);
  // The page's own field must point at the very object that the path finds, or the click below
  // would test a different button.
  EXPECT_EQ(popup->resetButton->gameObject(), Find("ResetSlot/ResetButton"));
  Click("ResetSlot/ResetButton");
  EXPECT_EQ(settings->binding(A::Attack), DesktopSettingsTolvik::DefaultBinding(A::Attack));
  EXPECT_EQ(settings->binding(A::Jump), DesktopSettingsTolvik::DefaultBinding(A::Jump));
  EXPECT_EQ(Label(attack), "F");

  Press(K::Escape);
  // Closing takes time as opening does, so the page is checked only after the same 0.7 seconds.
  fw.tw.StepSeconds(0.7);
  EXPECT_FALSE(popup->gameObject()->activeInHierarchy()) << "back closes the page";
}

}  // namespace
