/*
 * Tests two ways of showing text and lines in the world. Debug lines are collected from registered
 * sources and from lines added directly, and EndFrame then drops those whose time is over. Text is
 * rasterised from a font file into a texture, and TextMesh keeps that texture until its text
 * changes.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Graphics.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

TEST(DebugLinesTest, SourcesAreAskedOnlyWhenShownAndTimedLinesLast) {
  DebugLines d;
  int asked = 0;
  d.SetSource("nav", [&](DebugLines& out) {
    ++asked;
    out.AddLine({0, 0, 0}, {1, 0, 0}, Color::green());
  });
  EXPECT_TRUE(d.Collect(0.0, false).empty());
  EXPECT_EQ(asked, 0);
  d.AddLine({0, 0, 0}, {0, 1, 0}, Color::red(), 1.0f);  // lasts a second
  d.AddLine({0, 0, 0}, {0, 0, 1}, Color::blue());       // this frame only
  // One line from the source plus the two added directly.
  EXPECT_EQ(d.Collect(0.0, true).size(), 3u);
  EXPECT_EQ(asked, 1);
  d.EndFrame(0.016);
  EXPECT_EQ(d.Collect(0.016, false).size(), 1u) << "only the timed line is left";
  // The timed line was added for one second, so it survives the frame end at 0.016 and is gone at
  // 1.5.
  d.EndFrame(1.5);
  EXPECT_TRUE(d.Collect(1.5, false).empty());
  d.RemoveSource("nav");
  d.Collect(2.0, true);
  EXPECT_EQ(asked, 1);
}

TEST(Text, RasterisesWithTheGameFontAndFailsSoftlyWithoutIt) {
  test::TestWorld tw{{}, [](World& w) { RegisterRenderModule(w); }};
  // The fonts are copied into the build's generated content; make sure that root is known
  // even when the test runs without the content environment variables.
  tw->resources().AddRoot(HS_TEST_GENERATED_CONTENT_DIR, true);
  TextStyle st;
  st.font = "Fonts/DejaVuSans-Bold.ttf";
  st.pixelSize = 32;
  auto shortText = TextRasterizer::Render(tw->resources(), "Hi", st);
  auto longText = TextRasterizer::Render(tw->resources(), "Hide and seek", st);
  ASSERT_TRUE(shortText) << "font missing from the generated content folder?";
  ASSERT_TRUE(longText);
  EXPECT_GT(longText->width(), shortText->width() * 2);
  EXPECT_GE(shortText->height(), 30);
  int opaque = 0;
  // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits just the
  // alpha values.
  for (size_t i = 3; i < shortText->pixels().size(); i += 4) opaque += shortText->pixels()[i] > 200;
  EXPECT_GT(opaque, 20) << "glyphs should be drawn";
  st.outline = 2;
  auto outlined = TextRasterizer::Render(tw->resources(), "Hi", st);
  ASSERT_TRUE(outlined);
  // An outline of 2 pixels widens the image on both sides: 2 * 2 = 4.
  EXPECT_EQ(outlined->width(), shortText->width() + 4);
  // Empty text and a missing font both give a null result, not an exception.
  EXPECT_FALSE(TextRasterizer::Render(tw->resources(), "", st));
  st.font = "Fonts/NoSuchFont.ttf";
  EXPECT_FALSE(TextRasterizer::Render(tw->resources(), "Hi", st));

  // A label re-rasterises when its text changes, not on every frame.
  auto* label = tw->CreateGameObject("Label")->AddComponent<TextMesh>();
  label->SetText("One");
  auto first = label->texture();
  EXPECT_EQ(label->texture(), first);
  label->SetText("Two words");
  EXPECT_NE(label->texture(), first);
}

}  // namespace
}  // namespace eng
