#pragma once
// A text label. The text is laid out in pixels at the canvas' scale (so it is drawn 1:1 on
// screen), wrapped at the rect's width unless it may overflow, aligned in the rect, and
// drawn as one texture that is only rebuilt when something about it changes.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace eng {

class Texture;
class FontProvider;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Lines of text broken to fit a width, in pixels.
struct TextLines {
  std::vector<std::string> lines;
  std::vector<int> widths;
  int lineHeight = 0;
  int width = 0;   // widest line
  int height = 0;  // lineHeight * lines
};
// Breaks `text` at '\n' and, with wrapWidth > 0, between words (a word longer than the
// width is broken between characters). False when the font cannot be opened.
bool BreakText(FontProvider& fonts, const std::string& font, int px, const std::string& text, int wrapWidth,
               float lineSpacing, TextLines* out);

class Text : public Graphic {
 public:
  enum class Effect { None, Outline, Shadow };
  std::string font = "UI/Fonts/LeagueSpartan-Bold.otf";
  int fontSize = 32;  // units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;              // false: lines run past the rect's width
  bool truncateVertical = false; // true: lines below the rect are dropped
  bool bestFit = false;          // shrink (down to minSize) until the text fits the rect
  int minSize = 10, maxSize = 64;
  float lineSpacing = 1;
  Effect effect = Effect::None;
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{2, -2};  // shadow offset in units; outline uses x as thickness

  const std::string& text() const { return text_; }
  void SetText(std::string t);

  void Populate(UiDrawContext& ctx) override;
  void SetNativeSize() override;
  float preferredWidth() const override;
  float preferredHeight() const override;
  // The size in units the best fit (or fontSize) settled on in the last draw.
  int resolvedFontSize() const { return resolvedSize_; }
  // Whether the lines of the last draw spill out of the rect (by more than a pixel).
  bool overflowsRect() const;
  // The box the last draw's lines covered, in the text's own rect units (as rect()); empty
  // before a draw and for an empty text.
  Rect drawnLocalRect() const { return drawnQuad_; }
  // Lines drawn in the last draw (after wrapping and truncation).
  const std::vector<std::string>& drawnLines() const { return drawn_.lines; }
  // X offset in units of the caret after `bytes` bytes of the text (single line), relative
  // to where the first line starts.
  float CaretOffset(size_t bytes) const;
  // Where the first line starts inside the rect (units, local).
  Vector2 textOrigin() const { return origin_; }
  float lineHeightUnits() const;

  // Fields: "text", "font", "fontSize", "alignment" ("UpperLeft" … "LowerRight"), "wrap",
  // "truncate", "bestFit", "minSize", "maxSize", "lineSpacing", "effect" ("None" |
  // "Outline" | "Shadow"), "effectColor", "effectDistance", plus the graphic's fields
  // (raycastTarget defaults to false for text).
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

  Text() { raycastTarget = false; }

 private:
  // Everything the lines and the texture depend on.
  struct Inputs {
    std::string text, font;
    int fontSize = 0, minSize = 0, maxSize = 0, wrapPx = 0, outlinePx = 0, alignment = 0;
    bool bestFit = false, truncate = false;
    float lineSpacing = 1, width = 0, height = 0, scale = 1, textScale = 1;
    Color color, effectColor;
    bool operator==(const Inputs& o) const;
  };
  void Rebuild(FontProvider& fonts, const Inputs& in);
  FontProvider* Fonts() const;
  float PlayerTextScale() const;
  // The largest size from `lo` to `hi` whose lines fit `r` (pixels per unit `s`), or `lo`.
  int FitSize(FontProvider& fonts, int lo, int hi, const Rect& r, float s, int wrapPx);
  std::string text_;
  std::shared_ptr<Texture> texture_;
  Inputs inputs_;
  bool built_ = false;
  TextLines drawn_;
  Rect drawnQuad_;
  int resolvedSize_ = 0;
  float scale_ = 1;
  Vector2 origin_;
  Vector2 texSize_;
};

}  // namespace eng
