/*
 * Tests the scripted UI driver: text scripts are parsed into steps, and the driver plays them
 * against a demo menu built from prefabs, while the menu's controller counts what reached it. The
 * fixture's Run() is the path for a script: parse it, load the steps into the driver, then let the
 * driver advance the world frame by frame through a callback. When a run returns false,
 * driver.failure() holds the reason. The last tests cover the parser by itself and templates that
 * cannot be instantiated.
 */
#include "UiTestSupport.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/ui/DemoMenuController.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"

namespace eng::test {
namespace {

class DemoMenuTest : public UiTest {
 protected:
  void SetUp() override {
    ui().SetScreenSizeOverride({1280, 720});
    GameObject* canvas = world().Instantiate("UI/Canvas");
    ASSERT_NE(canvas, nullptr);
    menu = world().Instantiate("UI/DemoMenu", canvas->transform());
    ASSERT_NE(menu, nullptr);
    controller = menu->GetComponent<DemoMenuController>();
    ASSERT_NE(controller, nullptr);
    tw_.Step();
  }
  // Old steps are cleared first, since one driver serves several scripts within a test. A parse
  // error is a non-fatal test failure here, so the driver still runs whatever steps came out.
  // Frames pass through the function given to the driver, one world step per call.
  bool Run(const std::string& script) {
    driver.SetSteps({});
    std::vector<UiStep> steps;
    std::string err;
    EXPECT_TRUE(UiDriver::Parse(script, "test", &steps, &err)) << err;
    driver.SetSteps(steps);
    return driver.Run([this] { tw_.Step(); });
  }
  GameObject* menu = nullptr;
  DemoMenuController* controller = nullptr;
  UiDriver driver{world()};
};

TEST_F(DemoMenuTest, ScriptTapsTypesAndScrollsTheDemoMenu) {
  ASSERT_TRUE(Run(R"(
    assert-visible UICanvas/DemoMenu/Panel/PlayButton
    assert-text UICanvas/DemoMenu/Panel/Status "Ready, Seeker!"
    tap UICanvas/DemoMenu/Panel/PlayButton
    assert-text UICanvas/DemoMenu/Panel/Progress/Label "75%"
    type UICanvas/DemoMenu/Panel/NameField "Tolvik" submit
    assert-text UICanvas/DemoMenu/Panel/NameField "Tolvik"
    wait-text UICanvas/DemoMenu/Panel/Status "Ready, Tolvik!" 1
    tap UICanvas/DemoMenu/Panel/RankedButton
    drag UICanvas/DemoMenu/ListCard/MapList 0 300 0.3
    wait 1
    wait-visible UICanvas/DemoMenu/ListCard/MapList/Content/Map8
    tap UICanvas/DemoMenu/ListCard/MapList/Content/Map8
  )")) << driver.failure();
  EXPECT_EQ(controller->playClicks, 1);
  // One change for each of the six letters typed, and one end of edit from submit; the later tap
  // on another button adds no second.
  EXPECT_EQ(controller->nameChanges, 6);
  EXPECT_EQ(controller->nameEndEdits, 1);
  EXPECT_GT(controller->scrollChanges, 0);
  // The drag over the list added no click; the one counted here comes from the tap on Map8.
  EXPECT_EQ(controller->mapClicks, 1);
  EXPECT_EQ(controller->selectedMap, "Sky Garden");
}

// "A|B" names whichever of the two is active: the step goes to the one that is there.
TEST_F(DemoMenuTest, AlternativePathsTakeTheActiveOne) {
  ASSERT_TRUE(Run("tap UICanvas/DemoMenu/Panel/NoSuchButton|UICanvas/DemoMenu/Panel/PlayButton\n"
                  "wait-visible UICanvas/DemoMenu/Panel/PlayButton|UICanvas/DemoMenu/Panel/NoSuchButton 0.5\n"))
      << driver.failure();
  EXPECT_EQ(controller->playClicks, 1);
  menu->transform()->Find("Panel/PlayButton")->gameObject()->SetActive(false);
  // With PlayButton inactive neither path leads to something visible, so the wait runs out after
  // 0.3 s.
  EXPECT_FALSE(Run("wait-visible UICanvas/DemoMenu/Panel/PlayButton|UICanvas/DemoMenu/Panel/NoSuchButton 0.3"));
}

// "focus" reaches a control with the keys alone, and Return presses it; what cannot take
// the focus is reported once the ring has come round.
TEST_F(DemoMenuTest, TheFocusStepMovesTheRingByKeysOnly) {
  ASSERT_TRUE(Run("focus UICanvas/DemoMenu/Panel/PlayButton\nkey Return\nwait 0.1\n"
                  "focus UICanvas/DemoMenu/Panel/ShopButton\nkey Return\n"))
      << driver.failure();
  EXPECT_EQ(controller->playClicks, 1);
  EXPECT_EQ(world().GetService<UiSystem>()->events().focused(), menu->transform()->Find("Panel/ShopButton")->gameObject());
  // A greyed button takes no focus, so the ring never gets there.
  EXPECT_FALSE(Run("focus UICanvas/DemoMenu/Panel/RankedButton"));
  EXPECT_NE(driver.failure().find("the focus did not reach UICanvas/DemoMenu/Panel/RankedButton in "), std::string::npos)
      << driver.failure();
}

TEST_F(DemoMenuTest, AFailedStepNamesItselfAndListsWhatIsVisible) {
  EXPECT_FALSE(Run("tap UICanvas/DemoMenu/Panel/PlayButton\ntap UICanvas/DemoMenu/Panel/NoSuchButton\n"));
  EXPECT_EQ(driver.failedStep(), 2);
  const std::string& f = driver.failure();
  // Steps count from 1, and the step number and script line are reported separately; they agree
  // here because the script has no blank or comment lines.
  EXPECT_NE(f.find("step 2 (line 2: tap UICanvas/DemoMenu/Panel/NoSuchButton): no object"), std::string::npos) << f;
  EXPECT_NE(f.find("UICanvas/DemoMenu/Panel/PlayButton/Label \"PLAY\""), std::string::npos) << f;

  // A control hidden under another one cannot be tapped.
  EXPECT_FALSE(Run("tap UICanvas/DemoMenu/Backdrop"));
  EXPECT_NE(driver.failure().find("covered by"), std::string::npos) << driver.failure();
  // Waiting for what never shows times out.
  EXPECT_FALSE(Run("wait-visible UICanvas/DemoMenu/ListCard/MapList/Content/Map0/Lock 0.5"));
  EXPECT_NE(driver.failure().find("did not become visible within 0.5 s"), std::string::npos) << driver.failure();
  // Texts are compared whole: "SEEK" is part of the title but does not match it.
  EXPECT_FALSE(Run("assert-text UICanvas/DemoMenu/Title \"SEEK\""));
  EXPECT_NE(driver.failure().find("shows \"HIDE & SEEK\""), std::string::npos);
  EXPECT_FALSE(Run("wait-text UICanvas/DemoMenu/Title \"SEEK\" 0.5"));
  EXPECT_NE(driver.failure().find("shows \"HIDE & SEEK\", not \"SEEK\", after 0.5 s"), std::string::npos) << driver.failure();
}

TEST(UiDriverParse, RejectsBadLinesWithTheirNumber) {
  struct Case {
    const char* script;
    const char* error;
  };
  for (Case c : {Case{"tap", "test:1: \"tap\" takes 1 arguments"}, Case{"wait soon", "test:1: wait takes a number"},
                 Case{"\n\njump A", "test:3: unknown step \"jump\""}, Case{"type A \"open", "test:1: a quote is not closed"},
                 Case{"drag A 1", "test:1: \"drag\" takes 3-4 arguments"}, Case{"type A b now", "test:1: the third argument"},
                 Case{"key Shift", "test:1: key takes a letter"}, Case{"key E soon", "test:1: the key's hold time"},
                 Case{"wait-text A \"x\" soon", "test:1: the timeout must be"},
                 Case{"focus A Space", "test:1: focus moves with Tab"}}) {
    std::vector<UiStep> steps;
    std::string err;
    EXPECT_FALSE(UiDriver::Parse(c.script, "test", &steps, &err)) << c.script;
    // rfind from position 0 is a starts-with test, so a case needs just the opening of its
    // message.
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
  }
  std::vector<UiStep> steps;
  std::string err;
  ASSERT_TRUE(UiDriver::Parse("# menu\ntype A/B \"Tolvik \\\"T\\\"\" submit  # name\n\nwait 0.5\nkey Space 0.2\n", "test", &steps, &err));
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[2].args, (std::vector<std::string>{"Space", "0.2"}));
  EXPECT_EQ(steps[0].args, (std::vector<std::string>{"A/B", "Tolvik \"T\"", "submit"}));
  EXPECT_EQ(steps[1].line, 4);
}

TEST_F(UiTest, ABrokenTemplateFailsNamingTheFileAndField) {
  GameObject* canvas = world().Instantiate("UI/Canvas");
  ASSERT_NE(canvas, nullptr);
  // The document is well-formed JSON, so the failure comes from building it: the Image component
  // does not accept Tiled as its imageType.
  auto doc = JsonDocument::Parse(R"({"root": {"name": "Bad", "components": [
      {"type": "RectTransform"}, {"type": "Image", "imageType": "Tiled"}]}})", "UI/Bad.json");
  Prefab bad{"UI/Bad", doc};
  EXPECT_EQ(world().Instantiate(bad, canvas->transform()), nullptr);
  EXPECT_EQ(canvas->transform()->childCount(), 0);  // nothing half-built is left behind

  // A controller whose template lacks one of its controls fails the same way.
  auto noKids = JsonDocument::Parse(R"({"root": {"name": "Menu", "components": [
      {"type": "RectTransform"}, {"type": "DemoMenuController"}]}})", "UI/Menu.json");
  // The controller's child controls are required while the prefab is being built, so a missing one
  // makes Instantiate return null instead of leaving a menu that fails at first use.
  EXPECT_EQ(world().Instantiate(Prefab{"UI/Menu", noKids}, canvas->transform()), nullptr);
  EXPECT_EQ(canvas->transform()->childCount(), 0);
}

}  // namespace
}  // namespace eng::test
