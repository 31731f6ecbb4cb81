/*
 * Checks which graphic a screen point hits and which handlers then receive pointer events. The hit
 * tests ask the UI system's raycast directly, so they see the effect of a changed flag or order
 * without a step. The button tests push fingers into the input service and step the world, since a
 * press reaches a button there during the step. One test calls the event system itself and reads
 * the exact order of events from a log. The screen is 1000 x 500 with an unscaled canvas, so its
 * centre (500, 250) is the point used most.
 */
#include <stdexcept>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"

namespace eng::test {
namespace {

// Lets touches through a round hole (the tutorial overlay's spotlight).
class Hole : public Behaviour, public RaycastFilter {
 public:
  // In screen pixels, the same space as the point handed to the raycast, so it does not move with
  // the graphic.
  Vector2 centre;
  float radius = 0;
  // True means the graphic takes the touch. The rim counts as hole because the comparison is
  // strict: with radius 20, a point 20 away passes through and one 40 away is taken. Radius 0
  // leaves just the centre point open.
  bool IsRaycastLocationValid(Vector2 p) const override { return Vector2::Distance(p, centre) > radius; }
};

// Records every pointer event it gets.
class Recorder : public Behaviour,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public PointerEnterHandler,
                 public PointerExitHandler {
 public:
  // Kept in order of arrival, so comparing the whole vector checks the order and the number of
  // events, not just their presence.
  std::vector<std::string> log;
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
  void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
};

// Turns a miss into "none" so that hits and misses compare the same way; no test object may
// therefore carry that name.
std::string HitName(UiSystem& ui, Vector2 p) {
  Graphic* g = ui.Raycast(p);
  return g ? g->gameObject()->name() : "none";
}

TEST_F(UiTest, HitTestingFollowsSiblingOrderTargetsMasksFiltersAndGroups) {
  RectTransform* canvas = MakeCanvas();
  // On screen Back spans x 300 to 700 and y 150 to 350, and Front x 450 to 550 and y 200 to 300.
  // So (500, 250) lies in both, (320, 180) in Back alone and (10, 10) in neither.
  RectTransform* back = MakeRect("Back", canvas, {-200, -100, 400, 200});
  RectTransform* front = MakeRect("Front", canvas, {-50, -50, 100, 100});
  Vector2 centre{500, 250};
  EXPECT_EQ(HitName(ui(), centre), "Front");
  EXPECT_EQ(HitName(ui(), {320, 180}), "Back");
  EXPECT_EQ(HitName(ui(), {10, 10}), "none");

  // Drawn first, hit last.
  front->SetAsFirstSibling();
  EXPECT_EQ(HitName(ui(), centre), "Back");
  front->SetAsLastSibling();

  // A graphic that is not a raycast target lets touches through.
  front->gameObject()->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(HitName(ui(), centre), "Back");
  front->gameObject()->GetComponent<Image>()->raycastTarget = true;

  // A hole in the front graphic passes touches to what is below, only inside the hole.
  auto* hole = front->gameObject()->AddComponent<Hole>();
  hole->centre = centre;
  hole->radius = 20;
  EXPECT_EQ(HitName(ui(), centre), "Back");
  // 40 pixels from the hole's centre is beyond its radius of 20 but still within Front, whose
  // right edge is 50 pixels away.
  EXPECT_EQ(HitName(ui(), centre + Vector2{40, 0}), "Front");
  hole->set_enabled(false);
  EXPECT_EQ(HitName(ui(), centre), "Front");

  // A canvas group that does not block lets touches through everything below it.
  auto* group = front->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(HitName(ui(), centre), "Back");
  group->blocksRaycasts = true;

  // A mask cuts off the parts of its children outside it.
  back->gameObject()->AddComponent<RectMask>();
  // Placed from Back's centre, Inner spans x 650 to 1050 and y 300 to 400, while Back ends at x
  // 700 and y 350.
  RectTransform* inner = MakeRect("Inner", back, {150, 50, 400, 100});  // pokes out of Back's right edge
  ui().UpdateLayout();
  Rect b = back->worldRect();
  // The height is 150 + 175 = 325, inside both rects. At x 695 the child wins over its parent; at
  // x 750 the point is still in Inner's own rect, so only the mask can turn it into a miss.
  EXPECT_EQ(HitName(ui(), {b.xMax() - 5, b.y + 175}), "Inner");
  EXPECT_EQ(HitName(ui(), {b.xMax() + 50, b.y + 175}), "none");
  (void)inner;
}

TEST_F(UiTest, HitTestingFollowsGraphicsAddedAndRemoved) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* r = MakeRect("R", canvas, {-50, -50, 100, 100}, false);
  EXPECT_EQ(HitName(ui(), {500, 250}), "none");
  auto* img = r->gameObject()->AddComponent<Image>();
  EXPECT_EQ(HitName(ui(), {500, 250}), "R");
  world().Destroy(img);
  // The removal is checked after a step, once the world has had a chance to carry out the destroy.
  tw_.Step();
  EXPECT_EQ(HitName(ui(), {500, 250}), "none");
  // A new component where the old one was is seen as new.
  r->gameObject()->AddComponent<LayoutElement>();
  r->gameObject()->AddComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(HitName(ui(), {500, 250}), "none");
  UiDrawList list;
  // Not being a raycast target affects touches alone: the image that was just missed still gives
  // one entry to draw.
  ui().BuildDrawList(list);
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(UiTest, HigherSortingOrderCanvasIsOnTop) {
  RectTransform* low = MakeCanvas({}, 0, 5, "Low");
  RectTransform* high = MakeCanvas({}, 0, 10, "High");
  MakeRect("OnHigh", high, {-10, -10, 20, 20});
  // Made after OnHigh on purpose, so creation order would favour this one and only the sorting
  // order of 10 against 5 can explain the first result.
  MakeRect("OnLow", low, {-10, -10, 20, 20});
  EXPECT_EQ(HitName(ui(), {500, 250}), "OnHigh");
  // Now 0 against 5. The order is read again at the next raycast, with no step in between.
  high->gameObject()->GetComponent<Canvas>()->sortingOrder = 0;
  EXPECT_EQ(HitName(ui(), {500, 250}), "OnLow");
}

TEST_F(UiTest, ButtonClicksOnlyWhenInteractableAndReleasedOverIt) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* r = MakeRect("Button", canvas, {-50, -25, 100, 50});
  auto* button = r->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Vector2 c{500, 250};

  Tap(c);
  EXPECT_EQ(clicks, 1);

  button->SetInteractable(false);
  Tap(c);
  EXPECT_EQ(clicks, 1);
  // The tint goes on the Image beside the button, so the disabled state is visible as well as
  // inert.
  EXPECT_EQ(r->gameObject()->GetComponent<Image>()->tint, button->disabledColor);
  button->SetInteractable(true);

  // A group that is not interactable disables the button too.
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  // The group sits on the canvas, an ancestor of the button, which is why it counts here and the
  // one on Aside does not.
  group->interactable = false;
  Tap(c);
  EXPECT_EQ(clicks, 1);
  group->interactable = true;
  // A locked group that does not enclose the button leaves it alone, locked or destroyed.
  RectTransform* aside = MakeRect("Aside", canvas, {300, 0, 50, 50});
  auto* asideGroup = aside->gameObject()->AddComponent<CanvasGroup>();
  asideGroup->interactable = false;
  EXPECT_TRUE(button->IsInteractable());
  // Locks the enclosing group while Aside's is locked too, then frees it, so the button has to
  // follow its own ancestor and not the latest change.
  group->interactable = false;
  EXPECT_FALSE(button->IsInteractable());
  group->interactable = true;
  world().Destroy(aside->gameObject());
  tw_.Step();
  EXPECT_TRUE(button->IsInteractable());

  // Pressed, tinted while held, then released somewhere else: no click.
  input().PushPointerDown(0, c);
  tw_.Step();
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(r->gameObject()->GetComponent<Image>()->tint, button->pressedColor);
  // (50, 50) is far outside the button, which spans x 450 to 550 and y 225 to 275.
  input().PushPointerMove(0, {50, 50});
  tw_.Step();
  input().PushPointerUp(0, {50, 50});
  tw_.Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(r->gameObject()->GetComponent<Image>()->tint, button->normalColor);
}

TEST_F(UiTest, EventsGoToTheTopmostHandlerAndEnterExitPairUp) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* parent = MakeRect("Parent", canvas, {-100, -100, 200, 200});
  auto* rec = parent->gameObject()->AddComponent<Recorder>();
  // A child without handlers: events bubble to the parent.
  MakeRect("Child", parent, {50, 50, 100, 100});
  Vector2 c{500, 250};
  // No move comes first, so the press itself has to produce the enter; lifting the finger ends the
  // hover, which puts the exit after the click.
  events().PointerDown(3, c);
  events().PointerUp(3, c);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));

  // Leaving while pressed: exit on the way out, no click.
  rec->log.clear();
  events().PointerDown(3, c);
  events().PointerMove(3, {10, 10});
  events().PointerUp(3, {10, 10});
  // The up still goes to the object that was pressed although the finger is elsewhere, so a
  // handler can end its pressed state. The exit comes before it.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "down", "exit", "up"}));
}

TEST_F(UiTest, FingerOverControlAndTapsWhileTheGameIsPaused) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* r = MakeRect("Button", canvas, {-50, -25, 100, 50});
  auto* button = r->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // With time scaled to 0 the step must still deliver input, or a pause menu could not be used.
  world().time().timeScale = 0;

  input().PushPointerDown(0, {500, 250});
  input().PushPointerDown(1, {20, 20});
  tw_.Step();
  EXPECT_TRUE(events().IsPointerOverControl(0));
  EXPECT_FALSE(events().IsPointerOverControl(1));
  // Finger 5 was never pushed, so an unknown finger has to answer false.
  EXPECT_FALSE(events().IsPointerOverControl(5));
  input().PushPointerUp(0, {500, 250});
  input().PushPointerUp(1, {20, 20});
  tw_.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DestroyingTheControlMidPressIsSafe) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* r = MakeRect("Button", canvas, {-50, -25, 100, 50});
  auto* button = r->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  input().PushPointerDown(0, {500, 250});
  tw_.Step();
  // The finger is still down here. The release that follows must neither reach the destroyed
  // button nor count as a click.
  world().Destroy(r->gameObject());
  tw_.Step();
  input().PushPointerUp(0, {500, 250});
  tw_.Step();
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace eng::test

namespace eng::test {

TEST_F(UiTest, AClickListenerThatThrowsSwitchesItsButtonOffAndOtherControlsStillWork) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* r = MakeRect("Broken", canvas, {-50, -25, 100, 50});
  auto* broken = r->gameObject()->AddComponent<Button>();
  int tries = 0;
  broken->onClick.AddListener([&] {
    ++tries;
    throw std::runtime_error("listener broke");
  });
  auto* fine = MakeRect("Fine", canvas, {200, -25, 100, 50})->gameObject()->AddComponent<Button>();
  int clicks = 0;
  fine->onClick.AddListener([&] { ++clicks; });

  Tap({500, 250});
  // The second tap shows that the first one switched the button off: the listener would count a
  // second try if it ran again.
  Tap({500, 250});
  Tap({750, 250});
  EXPECT_EQ(tries, 1);
  EXPECT_FALSE(broken->enabled());
  EXPECT_EQ(clicks, 1);
  // Counts matching lines instead of stopping at the first, so a failure logged twice is caught
  // too. The text names the component and its path in the hierarchy.
  int logged = 0;
  for (const auto& l : world().log().Lines())
    logged += l.find("onClick of Button on 'Canvas/Broken' threw: listener broke") != std::string::npos ? 1 : 0;
  EXPECT_EQ(logged, 1);
}

}  // namespace eng::test
