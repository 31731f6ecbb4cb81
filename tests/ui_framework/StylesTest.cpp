/*
 * Checks the shared UI style prefabs and the sample popup by loading them through a real UI
 * manager and reading back the resulting components. Each test builds its own world, so no popup
 * or log line carries over between tests. Components are found by their path below a prefab's
 * root, which ties the tests to the object names inside the templates.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrameworkTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/SamplePopupController.h"

namespace {

using API::UI::SamplePopupController;
using uitest::FrameworkWorld;

// Gives null both when the path does not exist and when the object there has no T, so callers
// check the result before using it. The root itself must not be null.
template <class T>
T* At(eng::GameObject* root, const std::string& path) {
  eng::Transform* t = root->transform()->Find(path);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// Every style piece loads with its art and fills the slot it is put in.
TEST(Styles, EachPieceLoadsWithItsArtAndFillsItsSlot) {
  FrameworkWorld fw;
  struct Case {
    const char* prefab;
    const char* image;  // path below the piece of an image that must have a sprite
    const char* text;   // path of its label, or null
    bool button;
  };
  const Case cases[] = {
      {"UI/Styles/Panel", "Face", nullptr, false},
      {"UI/Styles/Title", "", "Label", false},
      {"UI/Styles/PrimaryButton", "", "Label", true},
      {"UI/Styles/SecondaryButton", "", "Label", true},
      {"UI/Styles/CloseButton", "Icon", nullptr, true},
      {"UI/Styles/CurrencyChip", "Icon", "Label", false},
  };
  eng::RectTransform* layer = fw.manager->UILayerParents[0];
  for (const Case& c : cases) {
    eng::GameObject* slot = fw->CreateGameObject("Slot", layer);
    auto* slotRect = eng::EnsureRectTransform(slot);
    // The same 300 by 90 is expected of the piece below, so change them together.
    slotRect->SetSizeDelta({300, 90});
    eng::GameObject* piece = fw->Instantiate(c.prefab, slotRect);
    // ASSERT leaves the whole test here, because the lookups below dereference the piece; the
    // remaining cases then do not run.
    ASSERT_NE(piece, nullptr) << c.prefab << ": " << ::testing::PrintToString(fw->log().Lines());
    auto* img = At<eng::Image>(piece, c.image);
    ASSERT_NE(img, nullptr) << c.prefab;
    EXPECT_NE(img->sprite, nullptr) << c.prefab;
    if (c.text) {
      EXPECT_NE(At<eng::Text>(piece, c.text), nullptr) << c.prefab;
    }
    // Checked both ways: a button on a plain panel fails just as a missing one on a button piece
    // does.
    EXPECT_EQ(piece->GetComponent<eng::Button>() != nullptr, c.button) << c.prefab;
    fw.tw.Step();
    eng::Rect r = dynamic_cast<eng::RectTransform*>(piece->transform())->worldRect();
    EXPECT_NEAR(r.width, 300, 0.5f) << c.prefab;
    EXPECT_NEAR(r.height, 90, 0.5f) << c.prefab;
  }
  // Checked once after the loop, so it covers the loading of all the pieces; the printed log tells
  // which one failed.
  EXPECT_FALSE(fw->log().Contains("error:")) << ::testing::PrintToString(fw->log().Lines());
}

TEST(Styles, ATemplateNamesTheLabelOfAPiece) {
  FrameworkWorld fw;
  auto* popup = dynamic_cast<SamplePopupController*>(fw.manager->OpenUI("SamplePopup"));
  ASSERT_NE(popup, nullptr) << ::testing::PrintToString(fw->log().Lines());
  auto* ok = At<eng::Text>(popup->gameObject(), "Content/Window/OkSlot/OkButton/Label");
  auto* reward = At<eng::Text>(popup->gameObject(), "Content/Window/RewardSlot/Reward/Label");
  ASSERT_TRUE(ok && reward);
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_EQ(reward->text(), "250");
}

TEST(Styles, SamplePopupShowsItsParametersAndClosesFromEitherButton) {
  FrameworkWorld fw;
  auto* popup = dynamic_cast<SamplePopupController*>(fw.manager->OpenUI("SamplePopup"));
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->titleText && popup->messageText && popup->closeButton && popup->okButton && popup->effect);
  EXPECT_EQ(popup->UILayer, API::UI::UILayer::Popup);
  EXPECT_EQ(popup->titleText->text(), "NOTICE");
  // Time is stepped before and after the click, since the popup is only expected to be inactive
  // 0.6 seconds after it.
  fw.tw.StepSeconds(0.6);
  popup->closeButton->onClick.Invoke();
  fw.tw.StepSeconds(0.6);
  EXPECT_FALSE(popup->gameObject()->activeSelf());

  // The result is dropped and the checks go on through the first pointer, so they hold only if
  // reopening reuses the closed popup.
  fw.manager->OpenUI("SamplePopup", {std::string("HELLO"), std::string("Twice")});
  EXPECT_EQ(popup->titleText->text(), "HELLO");
  EXPECT_EQ(popup->messageText->text(), "Twice");
  fw.tw.StepSeconds(0.6);
  popup->okButton->onClick.Invoke();
  fw.tw.StepSeconds(0.6);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  // Opened without parameters it goes back to its authored texts.
  fw.manager->OpenUI("SamplePopup");
  EXPECT_EQ(popup->titleText->text(), "NOTICE");
}

}  // namespace
