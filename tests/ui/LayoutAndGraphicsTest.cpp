/*
 * Checks the sizes and positions that layout groups give their children, and the quads that images
 * and texts add to the draw list. Layout tests build a small tree, step the world once and compare
 * rects with sums worked out by hand. Image tests share a fixture with one 200 x 100 image and
 * measure what is drawn by summing quad areas. Text tests measure strings with the real font first
 * and derive their limits from that, so they do not depend on exact glyph widths. Sizes are in
 * pixels, as the canvases here have no scaler.
 */
#include <cmath>

#include "UiTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FontProvider.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace eng::test {
namespace {

// Total area of the quads in square pixels. Each quad's area is made positive before it is added,
// so winding does not matter, but quads that overlap are counted twice.
float Area(const UiDrawList& l) {
  float a = 0;
  for (auto& q : l) {
    // Shoelace over the four corners (triangles have two equal corners).
    float s = 0;
    for (int i = 0; i < 4; ++i) {
      const Vector2& p = q.corners[i];
      // The modulo joins the last corner back to the first and closes the outline.
      const Vector2& n = q.corners[(i + 1) % 4];
      s += p.x * n.y - n.x * p.y;
    }
    a += std::fabs(s) * 0.5f;
  }
  return a;
}

TEST_F(UiTest, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* col = MakeRect("Column", canvas, {-100, -200, 200, 400});
  auto* g = col->gameObject()->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom, as the checks below show: children start 10 in, are 200
  // - 10 - 10 = 180 wide, and the first lies 20 below the top.
  g->padding = {10, 10, 20, 0};
  g->spacing = 5;
  g->childForceExpandWidth = true;
  float heights[] = {50, 30, 70};
  for (int i = 0; i < 3; ++i)
    MakeRect(("C" + std::to_string(i)).c_str(), col, {})->gameObject()->AddComponent<LayoutElement>()->preferredHeight = heights[i];
  // Added after the three counted children, so those keep the child indices 0 to 2 that the loop
  // below relies on.
  RectTransform* ignored = MakeRect("Ignored", col, {0, 0, 10, 10});
  ignored->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  MakeRect("Inactive", col, {})->gameObject()->SetActive(false);
  auto* fit = col->gameObject()->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  tw_.Step();

  float top = col->worldRect().yMax();
  // Tops are followed downwards from the column's top edge: 20, then 20 + 50 + 5 = 75, then 75 +
  // 30 + 5 = 110 below it.
  float y = top - 20;
  for (int i = 0; i < 3; ++i) {
    Rect r = static_cast<RectTransform*>(col->GetChild(i))->worldRect();
    EXPECT_NEAR(r.yMax(), y, 0.01f) << i;
    EXPECT_NEAR(r.height, heights[i], 0.01f);
    EXPECT_NEAR(r.x, col->worldRect().x + 10, 0.01f);
    EXPECT_NEAR(r.width, 180, 0.01f);
    y -= heights[i] + 5;
  }
  // The fitter shrinks the column from 400 to 180: top padding, three heights and two gaps of 5.
  // The ignored and the inactive child add neither height nor a gap.
  EXPECT_NEAR(col->rect().height, 20 + 50 + 30 + 70 + 10, 0.01f);
  EXPECT_EQ(ignored->sizeDelta(), (Vector2{10, 10}));
}

TEST_F(UiTest, HorizontalGroupSharesSpareWidthByFlexibility) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* row = MakeRect("Row", canvas, {-150, 0, 300, 40});
  auto* g = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  g->childForceExpandHeight = true;
  auto* a = MakeRect("A", row, {})->gameObject()->AddComponent<LayoutElement>();
  a->preferredWidth = 100;
  auto* b = MakeRect("B", row, {})->gameObject()->AddComponent<LayoutElement>();
  b->preferredWidth = 50;
  // The preferred widths use 150 of 300. B is the only child with a flexible share, so it takes
  // the other 150 and ends at 200 while A stays at 100.
  b->flexibleWidth = 1;
  tw_.Step();
  EXPECT_NEAR(static_cast<RectTransform*>(row->GetChild(0))->rect().width, 100, 0.01f);
  EXPECT_NEAR(static_cast<RectTransform*>(row->GetChild(1))->rect().width, 200, 0.01f);
  EXPECT_NEAR(static_cast<RectTransform*>(row->GetChild(1))->rect().height, 40, 0.01f);
}

TEST_F(UiTest, GridFillsRowsAndWrapsWithTheWidth) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* grid = MakeRect("Grid", canvas, {-160, -200, 330, 400});
  auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 80};
  g->spacing = {10, 10};
  for (int i = 0; i < 7; ++i) MakeRect(("Cell" + std::to_string(i)).c_str(), grid, {});
  tw_.Step();
  int cols = 0, rows = 0;
  // Seven cells in three columns need rows of 3, 3 and 1. A fourth column would need 430 units of
  // width.
  g->GridShape(7, &cols, &rows);
  EXPECT_EQ(cols, 3);  // 3 * 100 + 2 * 10 = 320 fits in 330
  EXPECT_EQ(rows, 3);
  Rect gr = grid->worldRect();
  Rect c4 = static_cast<RectTransform*>(grid->GetChild(4))->worldRect();  // row 1, column 1
  // One cell and one gap in from the left is 100 + 10, and one row down from the top is 80 + 10.
  EXPECT_NEAR(c4.x, gr.x + 110, 0.01f);
  EXPECT_NEAR(c4.yMax(), gr.yMax() - 90, 0.01f);
  EXPECT_NEAR(g->preferredSize().y, 3 * 80 + 2 * 10, 0.01f);
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 2;
  tw_.Step();
  // With two columns the third cell starts the second row, so it moves from the third column back
  // to the grid's left edge.
  Rect c2 = static_cast<RectTransform*>(grid->GetChild(2))->worldRect();
  EXPECT_NEAR(c2.x, gr.x, 0.01f);
}

class ImageTest : public UiTest {
 protected:
  // The image covers x 400 to 600 and y 200 to 300, which is 20000 square pixels. The sprite is
  // opaque white, 32 x 16 with four bytes a pixel, so colours in the draw list come from the tint
  // and alpha alone.
  void SetUp() override {
    canvas = MakeCanvas();
    r = MakeRect("Img", canvas, {-100, -50, 200, 100});
    image = r->gameObject()->GetComponent<Image>();
    std::vector<uint8_t> px(32 * 16 * 4, 255);
    image->sprite = Sprite::FromTexture(std::make_shared<Texture>(32, 16, px));
  }
  // Builds a fresh list on each call, so a test can change the image and compare without leftovers
  // from the draw before.
  UiDrawList Draw() {
    UiDrawList l;
    ui().BuildDrawList(l);
    return l;
  }
  RectTransform* canvas = nullptr;
  RectTransform* r = nullptr;
  Image* image = nullptr;
};

TEST_F(ImageTest, FilledImagesCoverTheirShareOfTheRect) {
  image->type = Image::Type::Filled;
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
  };
  // Covers both directions of the straight fills and different starting sides of the radial one,
  // with the full turn as the upper end.
  for (Case c : {Case{Image::FillMethod::Horizontal, 0, 0.3f}, Case{Image::FillMethod::Horizontal, 1, 0.6f},
                 Case{Image::FillMethod::Vertical, 0, 0.25f}, Case{Image::FillMethod::Radial360, 0, 0.25f},
                 Case{Image::FillMethod::Radial360, 2, 0.5f}, Case{Image::FillMethod::Radial360, 1, 0.8f},
                 Case{Image::FillMethod::Radial360, 3, 1.0f}}) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    UiDrawList l = Draw();
    if (c.method != Image::FillMethod::Radial360) {
      // Straight fills are exact: an amount of 0.3 covers 60 of the 200 pixels of width, 6000
      // square pixels.
      EXPECT_NEAR(Area(l), 20000 * c.amount, 1.0f) << static_cast<int>(c.method) << " " << c.amount;
    } else if (c.amount == 0.25f || c.amount == 0.5f || c.amount == 1.0f) {
      // From the middle of an edge, a quarter or half turn covers that share of the rect.
      EXPECT_NEAR(Area(l), 20000 * c.amount, 1.0f) << "radial " << c.amount;
    } else {
      // At 0.8 the cut runs at a slant, and in a rect that is not square equal angles do not cover
      // equal areas. So the result is only held between 14000 and 18000, around the 16000 of an
      // exact share.
      EXPECT_GT(Area(l), 20000 * 0.7f);
      EXPECT_LT(Area(l), 20000 * 0.9f);
    }
  }
  // Horizontal from the left: the quad and its uvs stop at the fill.
  image->fillMethod = Image::FillMethod::Horizontal;
  image->fillOrigin = 0;
  image->SetFillAmount(0.5f);
  UiDrawList l = Draw();
  ASSERT_EQ(l.size(), 1u);
  // Half of 200 from the left edge at 400 ends at 500, and the texture is cut at half its width,
  // not squeezed into the bar.
  EXPECT_NEAR(l[0].Bounds().xMax(), 500, 0.01f);
  EXPECT_NEAR(l[0].UVBounds().xMax(), 0.5f, 1e-4f);
  // An empty bar must add no quads at all, not a quad of zero width.
  image->SetFillAmount(0);
  EXPECT_TRUE(Draw().empty());

  // With a border the bar keeps its rounded end and is cut at the fill line.
  image->sprite->border = {4, 4, 4, 4};
  // A quarter of 200 is a bar 50 wide and 100 high, 5000 square pixels, ending at x 450.
  image->SetFillAmount(0.25f);
  l = Draw();
  EXPECT_NEAR(Area(l), 20000 * 0.25f, 0.5f);
  EXPECT_NEAR(l[0].Bounds().width, 4, 1e-3f);  // the left corner keeps its size
  // The bar is made of several quads here, so the fill line is the furthest right edge among them.
  float right = 0;
  for (auto& q : l) right = std::max(right, q.Bounds().xMax());
  EXPECT_NEAR(right, 400 + 50, 1e-3f);
}

TEST_F(ImageTest, SlicedKeepsCornersAndNativeSizeComesFromTheSprite) {
  image->type = Image::Type::Sliced;
  image->sprite->border = {4, 4, 4, 4};
  UiDrawList l = Draw();
  // A 3 x 3 grid of quads, with the bottom-left corner first and the centre at index 4. The
  // asserted count also guards the indexing below.
  ASSERT_EQ(l.size(), 9u);
  Rect corner = l[0].Bounds();  // bottom-left
  EXPECT_NEAR(corner.width, 4, 1e-3f);
  EXPECT_NEAR(corner.height, 4, 1e-3f);
  // 200 less a border of 4 on each side. The corner's share of the texture is 4 of 32 pixels,
  // however large the rect is.
  EXPECT_NEAR(l[4].Bounds().width, 192, 1e-3f);  // the centre stretches
  EXPECT_NEAR(l[0].UVBounds().width, 4.0f / 32, 1e-5f);
  EXPECT_NEAR(Area(l), 20000, 0.5f);
  image->SetNativeSize();
  EXPECT_EQ(r->rect().size(), (Vector2{32, 16}));
  // Colour and group alpha multiply; a fully transparent graphic adds nothing.
  image->color = Color{1, 0, 0, 0.5f};
  EXPECT_NEAR(Draw()[0].color.a, 0.5f, 1e-5f);
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  // 0.5 from the image times 0.5 from the group on the canvas above it gives 0.25.
  group->alpha = 0.5f;
  EXPECT_NEAR(Draw()[0].color.a, 0.25f, 1e-5f);
  group->alpha = 0;
  EXPECT_TRUE(Draw().empty());
  // The group is opaque again before the image's own alpha goes to 0, so each of the two factors
  // is shown to hide the image by itself.
  group->alpha = 1;
  image->color.a = 0;
  EXPECT_TRUE(Draw().empty());
}

TEST_F(UiTest, TextWrapsAlignsAndShrinksToFit) {
  FontProvider* fonts = ui().fonts();
  ASSERT_NE(fonts, nullptr);
  const std::string font = "UI/Fonts/DejaVuSans.ttf";
  FontMetrics m;
  ASSERT_TRUE(fonts->Metrics(font, 20, &m)) << "fonts come from the build's generated content";
  int wide = fonts->Measure(font, 20, "hide and seek");
  TextLines lines;
  // One pixel less than the whole string needs forces a break at the last space, which is dropped
  // from both lines.
  ASSERT_TRUE(BreakText(*fonts, font, 20, "hide and seek", wide - 1, 1, &lines));
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"hide and", "seek"}));
  ASSERT_TRUE(BreakText(*fonts, font, 20, "Tolvikstrasse", fonts->Measure(font, 20, "Tolvik"), 1, &lines));
  EXPECT_GE(lines.lines.size(), 2u);  // a word longer than the line breaks between letters
  // Breaking inside a word must still respect the limit on each line, not just produce more lines.
  for (int w : lines.widths) EXPECT_LE(w, fonts->Measure(font, 20, "Tolvik"));

  RectTransform* canvas = MakeCanvas();
  RectTransform* r = MakeRect("Label", canvas, {-100, -20, 200, 40}, false);
  auto* t = r->gameObject()->AddComponent<Text>();
  t->font = font;
  t->fontSize = 30;
  t->alignment = TextAnchor::MiddleRight;
  t->SetText("Ready");
  UiDrawList l;
  ui().BuildDrawList(l);
  // The whole label is one textured quad. Its rect spans x 400 to 600, so right alignment puts the
  // edge at 600, give or take a pixel for rounding.
  ASSERT_EQ(l.size(), 1u);
  EXPECT_NEAR(l[0].Bounds().xMax(), 600, 1.0f);  // right-aligned to the rect's edge
  ASSERT_TRUE(l[0].texture);
  int alphaPixels = 0;
  // Starts at the fourth byte of the first pixel and steps by four, so it reads just the alpha
  // values and counts those more than half opaque.
  for (size_t i = 3; i < l[0].texture->pixels().size(); i += 4) alphaPixels += l[0].texture->pixels()[i] > 128;
  EXPECT_GT(alphaPixels, 50);  // glyphs were really drawn

  t->bestFit = true;
  t->minSize = 8;
  t->maxSize = 60;
  t->SetText("A long line that cannot fit at sixty");
  ui().BuildDrawList(l);
  // Best fit may go up to 60, but this text in a 200 x 40 rect has to come out below the 30 set
  // earlier and not under the minimum. The size is read after building the list, which resolves
  // it.
  EXPECT_LT(t->resolvedFontSize(), 30);
  EXPECT_GE(t->resolvedFontSize(), 8);
  EXPECT_LE(l[0].Bounds().height, 40 + 1);
}

// The player's text size: labels grow where their rect has room and shrink back towards
// their authored size where it has not, so no setting clips one; the canvas check names
// a label that spills out of its rect.
TEST_F(UiTest, TextSizeSettingGrowsLabelsWithoutClippingThem) {
  ASSERT_NE(ui().fonts(), nullptr);
  const std::string font = "UI/Fonts/DejaVuSans.ttf";
  RectTransform* canvas = MakeCanvas();
  // Makes a label without an Image, authored at size 20, the size that the growth below is
  // measured from.
  auto label = [&](const char* name, Rect rect, const char* text) {
    auto* t = MakeRect(name, canvas, rect, false)->gameObject()->AddComponent<Text>();
    t->font = font;
    t->fontSize = 20;
    t->SetText(text);
    return t;
  };
  Text* roomy = label("Roomy", {-400, 100, 400, 100}, "Play");
  Text* tight = label("Tight", {-400, -100, 160, 30}, "Play now");
  Text* wrapped = label("Wrapped", {0, -200, 200, 80}, "Hide as furniture and escape");
  UiDrawList l;
  ui().BuildDrawList(l);
  EXPECT_TRUE(ui().ClippedTexts().empty());
  const int tightAtOne = ui().fonts()->Measure(font, 20, "Play now");
  // Makes sure that Tight fits its width at scale 1. Otherwise the checks that it never drops
  // below 20 would ask for the impossible.
  ASSERT_LT(tightAtOne, 160);

  for (float scale : {1.25f, 1.5f}) {
    SCOPED_TRACE(scale);
    ui().SetTextScale(scale);
    ui().BuildDrawList(l);
    // Roomy has space for the full step, so it reaches exactly 25 and then 30. Tight may stop
    // anywhere from 20 up to that size.
    EXPECT_EQ(roomy->resolvedFontSize(), static_cast<int>(std::lround(20 * scale)));
    EXPECT_GE(tight->resolvedFontSize(), 20);
    EXPECT_LE(tight->resolvedFontSize(), static_cast<int>(std::lround(20 * scale)));
    EXPECT_GE(wrapped->resolvedFontSize(), 20);
    // The message after the check is evaluated only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(ui().ClippedTexts().empty()) << ui().ClippedTexts().front()->gameObject()->name();
  }
  EXPECT_GT(roomy->preferredWidth(), static_cast<float>(ui().fonts()->Measure(font, 20, "Play")));

  // A label that does not fit even at its authored size is reported, by name.
  Text* spill = label("Spill", {200, 150, 40, 20}, "Much too long for this");
  // Without wrapping, the sentence stays on one line, far wider than its 40-unit rect.
  spill->wrap = false;
  // Back at scale 1 the label has its authored size, so the overflow cannot be blamed on the
  // setting. The three earlier labels fit and must stay out of the list.
  ui().SetTextScale(1);
  auto clipped = ui().ClippedTexts();
  ASSERT_EQ(clipped.size(), 1u);
  EXPECT_EQ(clipped[0], spill);
}

}  // namespace
}  // namespace eng::test
