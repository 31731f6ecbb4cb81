#include <cmath>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace eng::test {
namespace {

class InputFieldTest : public UiTest {
 protected:
  void SetUp() override {
    RectTransform* canvas = MakeCanvas();
    RectTransform* r = MakeRect("Field", canvas, {-150, -25, 300, 50});
    field = r->gameObject()->AddComponent<InputField>();
    RectTransform* t = MakeRect("Text", r, {0, 0, 0, 0}, false);
    t->StretchToParent();
    auto* text = t->gameObject()->AddComponent<Text>();
    text->font = "UI/Fonts/DejaVuSans.ttf";
    field->SetTextComponent(text);
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
  }
  InputField* field = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingRaisesOneChangePerCharacterAndEndEditOnce) {
  Tap({500, 250});
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(input().textInputActive());
  input().PushText("hé");
  tw_.Step();
  EXPECT_EQ(changes, (std::vector<std::string>{"h", "hé"}));
  input().PushKey(KeyCode::Backspace, true);
  tw_.Step();
  input().PushKey(KeyCode::Backspace, false);
  EXPECT_EQ(field->text(), "h");  // the two-byte character goes as one
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(field->textComponent()->text(), "h");

  input().PushKey(KeyCode::Return, true);
  tw_.Step();
  input().PushKey(KeyCode::Return, false);
  EXPECT_EQ(ends, (std::vector<std::string>{"h"}));
  EXPECT_FALSE(field->isFocused());
  // Tapping elsewhere after Return ends nothing more.
  Tap({20, 20});
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_FALSE(input().textInputActive());
}

TEST_F(InputFieldTest, TappingElsewhereEndsEditing) {
  Tap({500, 250});
  input().PushText("ok");
  tw_.Step();
  Tap({20, 20});
  EXPECT_EQ(ends, (std::vector<std::string>{"ok"}));

  // Hiding a field while it is being edited ends the edit, once.
  Tap({500, 250});
  ASSERT_TRUE(field->isFocused());
  field->gameObject()->SetActive(false);
  field->gameObject()->SetActive(true);
  field->gameObject()->SetActive(false);
  EXPECT_EQ(ends, (std::vector<std::string>{"ok", "ok"}));
  EXPECT_EQ(events().selected(), nullptr);
}

TEST_F(InputFieldTest, SettingTextFromCodeRaisesChangeAndRespectsTheLimit) {
  field->characterLimit = 3;
  field->SetText("äöüß");
  EXPECT_EQ(field->text(), "äöü");
  EXPECT_EQ(changes, (std::vector<std::string>{"äöü"}));
  field->SetText("äöü");  // the same text is no change
  EXPECT_EQ(changes.size(), 1u);
  field->SetText("a\nb\x01");  // control characters never enter a one-line field
  EXPECT_EQ(field->text(), "ab");
  field->InsertText("cd");     // one more fits
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(changes.size(), 3u);
  field->SetText("a\xC3");  // a broken sequence is dropped
  EXPECT_EQ(field->text(), "a");
  EXPECT_TRUE(ends.empty());
}

// A vertical list of 10 rows of 100 in a 300-high viewport (scale 1).
class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    RectTransform* canvas = MakeCanvas();
    view = MakeRect("View", canvas, {-100, -150, 200, 300});
    view->gameObject()->AddComponent<RectMask>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    content = MakeRect("Content", view, {0, 0, 0, 0}, false);
    content->ApplyAnchorPreset("top-stretch");
    content->SetSizeDelta({0, 0});
    content->SetAnchoredPosition({0, 0});
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->childForceExpandWidth = true;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    for (int i = 0; i < 10; ++i) {
      RectTransform* row = MakeRect(("Row" + std::to_string(i)).c_str(), content, {0, 0, 200, 100});
      row->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 100;
    }
    scroll->SetContent(content);
    scroll->onValueChanged.AddListener([this](Vector2 v) { values.push_back(v.y); });
    tw_.Step();
  }
  void Drag(Vector2 from, Vector2 to, int frames) {
    input().PushPointerDown(0, from);
    tw_.Step();
    for (int i = 1; i <= frames; ++i) {
      input().PushPointerMove(0, Vector2::Lerp(from, to, static_cast<float>(i) / frames));
      tw_.Step();
    }
    input().PushPointerUp(0, to);
    tw_.Step();
  }
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<float> values;
};

TEST_F(ScrollTest, NormalisedPositionFollowsADrag) {
  EXPECT_NEAR(content->rect().height, 1000, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
  scroll->inertia = false;
  // The content follows the finger from where the drag started.
  Drag({500, 150}, {500, 360}, 10);
  float moved = content->anchoredPosition().y;
  EXPECT_GT(moved, 180);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - moved / 700, 1e-3f);
  ASSERT_FALSE(values.empty());
  EXPECT_NEAR(values.back(), 1 - moved / 700, 1e-3f);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i], values[i - 1] + 1e-5f);
  // The rows under the mask moved with the content: what is hit at the view's top changed.
  Graphic* top = ui().Raycast({500, 390});
  ASSERT_NE(top, nullptr);
  EXPECT_NE(top->gameObject()->name(), "Row0");
}

TEST_F(ScrollTest, ElasticEdgeSpringsBackAndInertiaCarriesAFlick) {
  // Pulled down past the top: it gives less than the pull, then returns.
  Drag({500, 300}, {500, 100}, 4);
  tw_.StepSeconds(1.0);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);

  // A quick flick upwards keeps moving after the finger lifts, and slows down.
  Drag({500, 100}, {500, 300}, 4);
  float atRelease = content->anchoredPosition().y;
  tw_.Step(5);
  float later = content->anchoredPosition().y;
  EXPECT_GT(later, atRelease + 5);
  tw_.StepSeconds(6);
  EXPECT_EQ(scroll->velocity().y, 0);
  EXPECT_LE(content->anchoredPosition().y, 700 + 0.5f);  // never rests past the end
}

TEST_F(ScrollTest, ADragOnAButtonInTheListScrollsInsteadOfClicking) {
  auto* b = content->GetChild(1)->gameObject()->AddComponent<Button>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  tw_.Step();
  Vector2 onRow1 = content->GetChild(1)->gameObject()->GetComponent<Image>()->rectTransform()->worldRect().center();
  Drag(onRow1, onRow1 + Vector2{0, 60}, 6);
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(content->anchoredPosition().y, 10);
  Tap(content->GetChild(1)->gameObject()->GetComponent<Image>()->rectTransform()->worldRect().center());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, TheMouseWheelScrollsTheListUnderThePointer) {
  input().PushHover({500, 250});
  input().PushScroll({0, -2});  // two notches towards the end of the list
  tw_.Step();
  EXPECT_NEAR(content->anchoredPosition().y, 2 * scroll->scrollSensitivity, 1e-3f);
  input().PushHover({50, 50});  // outside the list: nothing moves
  input().PushScroll({0, -2});
  tw_.Step();
  EXPECT_NEAR(content->anchoredPosition().y, 2 * scroll->scrollSensitivity, 1e-3f);
  input().PushHover({500, 250});
  input().PushScroll({0, 50});  // far past the top: clamped to it
  tw_.Step();
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(ScrollTest, SettingTheNormalisedPositionMovesTheContent) {
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->anchoredPosition().y, 700, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 350, 1e-3f);
  EXPECT_NEAR(values.back(), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// A row of 8 cards of 100 in a 200-wide viewport, scrolled sideways.
TEST_F(UiTest, HorizontalScrollViewFollowsADragToTheLeft) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* view = MakeRect("View", canvas, {-100, -50, 200, 100});
  view->gameObject()->AddComponent<RectMask>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->inertia = false;
  RectTransform* content = MakeRect("Content", view, {}, false);
  content->ApplyAnchorPreset("left-stretch");
  content->SetAnchoredPosition({0, 0});
  auto* row = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->childForceExpandHeight = true;
  content->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
  for (int i = 0; i < 8; ++i)
    MakeRect("Card", content, {})->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 100;
  scroll->SetContent(content);
  tw_.Step();
  EXPECT_NEAR(content->rect().width, 800, 0.01f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4f);

  input().PushPointerDown(0, {550, 250});
  tw_.Step();
  for (int i = 1; i <= 10; ++i) {
    input().PushPointerMove(0, {550.0f - 30 * i, 250});
    tw_.Step();
  }
  input().PushPointerUp(0, {250, 250});
  tw_.Step();
  float moved = -content->anchoredPosition().x;
  EXPECT_GT(moved, 250);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-4f);  // the other axis stays put
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), moved / 600, 1e-3f);
  scroll->SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition().x, -600, 1e-3f);
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// A free mouse lights buttons up; the keyboard and a gamepad move a focus between the
// buttons a tap could reach, press the focused one and go back.
class NavigationTest : public UiTest {
 protected:
  void SetUp() override {
    RectTransform* canvas = MakeCanvas();
    for (int i = 0; i < 3; ++i) {
      const std::string name = "B" + std::to_string(i);
      RectTransform* r = MakeRect(name.c_str(), canvas, {-350.0f + 250 * i, -40, 200, 80});
      auto* b = r->gameObject()->AddComponent<Button>();
      b->onClick.AddListener([this, i] { clicks.push_back(i); });
      buttons.push_back(b);
    }
    // A fourth button under a full-screen blocker of a later canvas cannot take the focus.
    RectTransform* under = MakeRect("Under", canvas, {-100, 150, 200, 60});
    under->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { clicks.push_back(99); });
    RectTransform* top = MakeCanvas({0, 0}, 0, 5, "Popup");
    blocker = MakeRect("Blocker", top, {-500, 120, 1000, 130});
  }
  void Key(KeyCode k) {
    input().PushKey(k, true);
    tw_.Step();
    input().PushKey(k, false);
    tw_.Step();
  }
  std::vector<Button*> buttons;
  std::vector<int> clicks;
  RectTransform* blocker = nullptr;
};

TEST_F(NavigationTest, AFreeMouseLightsUpTheButtonUnderItOnly) {
  input().PushHover({10, 10});
  tw_.Step();
  input().PushHover({150 + 100, 250});  // over B0 (centre 250, 250)
  tw_.Step();
  EXPECT_TRUE(buttons[0]->isHighlighted());
  EXPECT_FALSE(buttons[1]->isHighlighted());
  EXPECT_GT(buttons[0]->targetGraphic()->tint.r, 1.0f);
  input().PushHover({400 + 100, 250});  // over B1
  tw_.Step();
  EXPECT_FALSE(buttons[0]->isHighlighted());
  EXPECT_TRUE(buttons[1]->isHighlighted());
  // A press takes over: the held button shows pressed, not lit.
  input().PushPointerDown(0, {500, 250});
  tw_.Step();
  EXPECT_FALSE(buttons[1]->isHighlighted());
  EXPECT_TRUE(buttons[1]->isPressed());
  input().PushPointerUp(0, {500, 250});
  tw_.Step();
  EXPECT_EQ(clicks, (std::vector<int>{1}));
}

TEST_F(NavigationTest, ArrowsMoveTheFocusReturnPressesEscapeGoesBack) {
  int backs = 0;
  events().onBack = [&] { return ++backs > 0; };
  auto candidates = events().FocusCandidates();
  EXPECT_EQ(candidates.size(), 3u) << "the covered button is out of reach";
  Key(KeyCode::RightArrow);  // no focus yet: the button nearest the centre
  EXPECT_EQ(events().focused(), buttons[1]->gameObject());
  EXPECT_TRUE(buttons[1]->isHighlighted());
  Key(KeyCode::RightArrow);
  EXPECT_EQ(events().focused(), buttons[2]->gameObject());
  Key(KeyCode::RightArrow);  // nothing further right: the focus stays
  EXPECT_EQ(events().focused(), buttons[2]->gameObject());
  Key(KeyCode::UpArrow);  // the one above is covered: nothing there either
  EXPECT_EQ(events().focused(), buttons[2]->gameObject());
  Key(KeyCode::GamepadDpadLeft);
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(events().focused(), buttons[0]->gameObject());
  Key(KeyCode::Return);
  Key(KeyCode::GamepadSouth);
  EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
  Key(KeyCode::Escape);
  Key(KeyCode::GamepadEast);
  EXPECT_EQ(backs, 2);

  // Alt+Enter is the fullscreen switch, not a press.
  input().PushKey(KeyCode::LeftAlt, true);
  Key(KeyCode::Return);
  input().PushKey(KeyCode::LeftAlt, false);
  EXPECT_EQ(clicks.size(), 2u);

  // A hidden focused button gives the focus up; while the game steers with the keys,
  // nothing navigates.
  buttons[0]->gameObject()->SetActive(false);
  tw_.Step();
  EXPECT_EQ(events().focused(), nullptr);
  bool allowed = false;
  events().navigationAllowed = [&] { return allowed; };
  Key(KeyCode::RightArrow);
  Key(KeyCode::Return);
  Key(KeyCode::GamepadEast);  // B is the game's then (a jump), not back
  EXPECT_EQ(events().focused(), nullptr);
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(backs, 2);
  Key(KeyCode::Escape);  // but Escape still goes back: the pause
  EXPECT_EQ(backs, 3);
  allowed = true;
  Key(KeyCode::Return);  // Return with no focus takes one first
  EXPECT_NE(events().focused(), nullptr);
  EXPECT_EQ(clicks.size(), 2u);

  // The focus ring is drawn over everything.
  UiDrawList l;
  ui().BuildDrawList(l);
  ASSERT_GE(l.size(), 8u);
  EXPECT_EQ(l.back().texture, nullptr);
  EXPECT_GT(l.back().color.r, 0.9f);
}

TEST_F(NavigationTest, TabGoesThroughTheControlsInReadingOrderAndShiftTabBack) {
  // A second row under the first; its button lies left of the first row's last.
  auto* canvas = static_cast<RectTransform*>(buttons[0]->transform()->parent());
  RectTransform* low = MakeRect("Low", canvas, {-100, -250, 200, 80});
  low->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { clicks.push_back(3); });
  // A control a few pixels off the first row's line still reads as part of it.
  auto* b1 = buttons[1]->gameObject()->GetComponent<RectTransform>();
  b1->SetAnchoredPosition(b1->anchoredPosition() + Vector2{0, 12});
  tw_.Step();
  const std::vector<GameObject*> order = {buttons[0]->gameObject(), buttons[1]->gameObject(), buttons[2]->gameObject(),
                                          low->gameObject()};
  for (GameObject* want : order) {
    Key(KeyCode::Tab);
    EXPECT_EQ(events().focused(), want) << (events().focused() ? events().focused()->name() : "none");
  }
  Key(KeyCode::Tab);  // round again
  EXPECT_EQ(events().focused(), order[0]);
  input().PushKey(KeyCode::LeftShift, true);
  Key(KeyCode::Tab);
  EXPECT_EQ(events().focused(), order[3]);
  Key(KeyCode::Tab);
  EXPECT_EQ(events().focused(), order[2]);
  input().PushKey(KeyCode::LeftShift, false);
  Key(KeyCode::Return);
  EXPECT_EQ(clicks, (std::vector<int>{2}));
}

}  // namespace
}  // namespace eng::test
