#include <cmath>

#include "UiTestSupport.h"

namespace eng::test {
namespace {

struct ScaleCase {
  Vector2 reference;
  float match;
  Vector2 screen;
  float scale;  // expected pixels per unit
};

class ScalerTest : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

// Fixed and stretched rects land where their anchors and pivots say, on both reference
// resolutions and both match weights.
TEST_P(ScalerTest, AnchorsAndPivotsFollowTheScaledCanvas) {
  const ScaleCase& c = GetParam();
  ui().SetScreenSizeOverride(c.screen);
  RectTransform* canvas = MakeCanvas(c.reference, c.match);

  // Fixed: top-right corner, pivot at its own top-right, 20 in and 30 down, 200 x 100.
  RectTransform* fixed = MakeRect("Fixed", canvas, {0, 0, 200, 100});
  fixed->SetAnchors({1, 1}, {1, 1});
  fixed->SetPivot({1, 1});
  fixed->SetAnchoredPosition({-20, -30});
  // Stretch: the whole canvas less 10/20 at the bottom-left and 30/40 at the top-right.
  RectTransform* stretch = MakeRect("Stretch", canvas, {0, 0, 0, 0});
  stretch->SetAnchors({0, 0}, {1, 1});
  stretch->SetOffsetMin({10, 20});
  stretch->SetOffsetMax({-30, -40});
  // Centre pivot half-way: a child centred in the stretched rect.
  RectTransform* child = MakeRect("Child", stretch, {0, 0, 50, 50});
  child->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  child->SetPivot({0.5f, 0.5f});
  child->SetAnchoredPosition({0, 0});
  ui().UpdateLayout();

  float s = c.scale;
  EXPECT_NEAR(canvas->gameObject()->GetComponent<Canvas>()->scaleFactor(), s, 1e-4f);
  Rect f = fixed->worldRect();
  EXPECT_NEAR(f.xMax(), c.screen.x - 20 * s, 0.01f);
  EXPECT_NEAR(f.yMax(), c.screen.y - 30 * s, 0.01f);
  EXPECT_NEAR(f.width, 200 * s, 0.01f);
  EXPECT_NEAR(f.height, 100 * s, 0.01f);
  Rect st = stretch->worldRect();
  EXPECT_NEAR(st.x, 10 * s, 0.01f);
  EXPECT_NEAR(st.y, 20 * s, 0.01f);
  EXPECT_NEAR(st.xMax(), c.screen.x - 30 * s, 0.01f);
  EXPECT_NEAR(st.yMax(), c.screen.y - 40 * s, 0.01f);
  Vector2 cc = child->worldRect().center();
  EXPECT_NEAR(cc.x, st.center().x, 0.01f);
  EXPECT_NEAR(cc.y, st.center().y, 0.01f);
  // The stretched rect's local size is in reference units.
  EXPECT_NEAR(stretch->rect().width, c.screen.x / s - 40, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Resolutions, ScalerTest,
    ::testing::Values(ScaleCase{{1920, 1080}, 0, {1280, 720}, 1280.0f / 1920}, ScaleCase{{1920, 1080}, 1, {2400, 1080}, 1.0f},
                      ScaleCase{{1920, 1080}, 0, {2400, 1080}, 2400.0f / 1920}, ScaleCase{{1080, 1920}, 0, {720, 1280}, 720.0f / 1080},
                      ScaleCase{{1080, 1920}, 1, {1080, 2400}, 2400.0f / 1920},
                      // Half way between the two on a log scale.
                      ScaleCase{{1000, 1000}, 0.5f, {2000, 500}, 1.0f}));

TEST_F(UiTest, OffsetsAndAnchoredPositionDescribeTheSameRect) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* r = MakeRect("R", canvas, {0, 0, 100, 60});
  r->SetPivot({0.25f, 0.75f});
  r->SetAnchoredPosition({40, 10});
  EXPECT_EQ(r->offsetMin(), (Vector2{40 - 25, 10 - 45}));
  EXPECT_EQ(r->offsetMax(), (Vector2{40 + 75, 10 + 15}));
  r->SetOffsetMax({200, 100});
  EXPECT_EQ(r->offsetMin(), (Vector2{15, -35}));
  EXPECT_EQ(r->sizeDelta(), (Vector2{185, 135}));
  ASSERT_TRUE(r->ApplyAnchorPreset("stretch"));
  EXPECT_FALSE(r->ApplyAnchorPreset("sideways"));
}

TEST_F(UiTest, SiblingOrderIsDrawingOrder) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* a = MakeRect("A", canvas, {0, 0, 10, 10});
  MakeRect("B", canvas, {0, 0, 10, 10});
  a->SetAsLastSibling();
  UiDrawList list;
  ui().BuildDrawList(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].source->gameObject()->name(), "B");
  EXPECT_EQ(list[1].source->gameObject()->name(), "A");
}

TEST_F(UiTest, ScreenPointToLocalFollowsScaleAndRotation) {
  RectTransform* canvas = MakeCanvas({500, 250}, 0);  // 2 pixels per unit
  RectTransform* r = MakeRect("R", canvas, {0, 0, 100, 50});
  r->SetPivot({0.5f, 0.5f});
  r->SetAnchoredPosition({0, 0});  // centred on the screen (500, 250)
  r->SetLocalEulerAngles({0, 0, 90});
  ui().UpdateLayout();
  Vector2 local;
  ASSERT_TRUE(r->ScreenPointToLocalPoint({500, 250 + 20}, &local));
  // 20 pixels up the screen is 10 units along the rect's x after a quarter turn.
  EXPECT_NEAR(std::fabs(local.x), 10, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
  EXPECT_TRUE(r->ContainsScreenPoint({500, 250 + 90}));   // 45 units along x (half width 50)
  EXPECT_FALSE(r->ContainsScreenPoint({500 + 60, 250}));  // 30 units along y (half height 25)
}

TEST_F(UiTest, MovingTheTransformDirectlyMovesTheAnchoredPosition) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* r = MakeRect("R", canvas, {10, 10, 20, 20});
  ui().UpdateLayout();
  Vector3 p = r->localPosition();
  r->SetLocalPosition(p + Vector3{5, -3, 0});  // as a position tween would
  tw_.Step();
  EXPECT_EQ(r->anchoredPosition(), (Vector2{15, 7}));
  EXPECT_NEAR(r->worldRect().x, 500 + 15, 1e-3f);
}

}  // namespace
}  // namespace eng::test
