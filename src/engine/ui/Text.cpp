/*
 * Lays out a string, bakes it into a texture and emits that as a quad. Populate gathers everything
 * the image depends on into an Inputs value and calls Rebuild only when it differs from the last
 * one; Rebuild picks a size, breaks the lines with BreakText and blends each rendered line into
 * one bitmap. Layout runs in screen pixels, while rects, origins and preferred sizes are in local
 * units, so the pixel scale is multiplied in and divided out at the borders. The caret and
 * overflow queries use the result of the last build.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/FontProvider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
// Skips UTF-8 continuation bytes (10xxxxxx), so a multi-byte character is never cut in the middle.
// The result may equal the string's size.
size_t NextCodePoint(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Straight-alpha "over" of src onto dst at (x, y) (rows top first).
void Blend(TextBitmap& dst, const TextBitmap& src, int x, int y) {
  for (int sy = 0; sy < src.height; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= dst.height) continue;
    for (int sx = 0; sx < src.width; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= dst.width) continue;
      const uint8_t* s = &src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4];
      uint8_t* d = &dst.rgba[(static_cast<size_t>(dy) * dst.width + dx) * 4];
      float sa = s[3] / 255.0f, da = d[3] / 255.0f;
      // Example: half covered over half covered gives 0.5 + 0.5 * 0.5 = 0.75. The colours are
      // weighted by their share and divided by this, as the pixels are not premultiplied.
      float oa = sa + da * (1 - sa);
      // Both pixels are fully transparent; the division below needs a positive alpha.
      if (oa <= 0) continue;
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((s[k] * sa + d[k] * da * (1 - sa)) / oa + 0.5f);
      d[3] = static_cast<uint8_t>(oa * 255.0f + 0.5f);
    }
  }
}
}  // namespace

// Splits at newlines, then wraps each paragraph greedily at spaces; a wrapWidth of 0 or less turns
// wrapping off. Widths and heights are in pixels. Returns false, with an empty result, when the
// font has no metrics.
bool BreakText(FontProvider& fonts, const std::string& font, int px, const std::string& text, int wrapWidth,
               float lineSpacing, TextLines* out) {
  *out = {};
  FontMetrics m;
  if (!fonts.Metrics(font, px, &m)) return false;
  out->lineHeight = std::max(1, static_cast<int>(std::lround(m.lineSkip * lineSpacing)));
  auto push = [&](std::string line) {
    int w = fonts.Measure(font, px, line);
    // A failed measurement (-1) counts as width 0.
    out->widths.push_back(std::max(w, 0));
    out->width = std::max(out->width, w);
    out->lines.push_back(std::move(line));
  };
  size_t start = 0;
  // The comparison includes the end, so empty text yields one empty line and a trailing newline
  // adds one.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrapWidth <= 0 || fonts.Measure(font, px, para) <= wrapWidth) {
      push(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        i = sp == std::string::npos ? para.size() : sp + 1;
        std::string candidate = line.empty() ? word : line + " " + word;
        // The joined text is measured as a whole, since its width need not be the sum of its
        // words. The space at which a line breaks is dropped.
        if (fonts.Measure(font, px, candidate) <= wrapWidth) {
          line = std::move(candidate);
          continue;
        }
        if (!line.empty()) push(std::move(line));
        line.clear();
        // A word wider than the line is broken between characters.
        while (fonts.Measure(font, px, word) > wrapWidth) {
          // cut ends as the length of the longest prefix that fits, moving one character at a
          // time.
          size_t cut = 0, next = NextCodePoint(word, 0);
          while (next <= word.size() && fonts.Measure(font, px, word.substr(0, next)) <= wrapWidth) {
            cut = next;
            if (next == word.size()) break;
            next = NextCodePoint(word, next);
          }
          // Takes at least one character even if it is wider than the line; otherwise the loop
          // would never end.
          if (cut == 0) cut = NextCodePoint(word, 0);
          push(word.substr(0, cut));
          word = word.substr(cut);
        }
        line = std::move(word);
      }
      if (!line.empty()) push(std::move(line));
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  out->height = out->lineHeight * static_cast<int>(out->lines.size());
  return true;
}

FontProvider* Text::Fonts() const {
  auto* ui = gameObject() ? world().GetService<UiSystem>() : nullptr;
  return ui ? ui->fonts() : nullptr;
}

// Nothing is rebuilt here: the next Populate sees that the text differs.
void Text::SetText(std::string t) { text_ = std::move(t); }

// Uses the size chosen by the last build, or the authored size before there was one. The result is
// in local units, since the pixel scale is left out.
float Text::lineHeightUnits() const {
  FontProvider* f = Fonts();
  FontMetrics m;
  if (!f || !f->Metrics(font, std::max(1, resolvedSize_ > 0 ? resolvedSize_ : fontSize), &m)) return static_cast<float>(fontSize);
  return m.lineSkip * lineSpacing;
}

// A property that changes the baked image must be both filled in by Populate and compared here, or
// the old texture stays on screen.
bool Text::Inputs::operator==(const Inputs& o) const {
  return text == o.text && font == o.font && fontSize == o.fontSize && minSize == o.minSize && maxSize == o.maxSize &&
         wrapPx == o.wrapPx && outlinePx == o.outlinePx && alignment == o.alignment && bestFit == o.bestFit &&
         truncate == o.truncate && lineSpacing == o.lineSpacing && width == o.width && height == o.height &&
         scale == o.scale && textScale == o.textScale && color == o.color && effectColor == o.effectColor;
}

// Binary search for the largest size whose lines fit, assuming that larger sizes do not fit
// better. For 10..20 it tries 15, then 18 if that fits or 12 if not. Returns the lower bound when
// nothing fits, and -1 when the font fails.
int Text::FitSize(FontProvider& fonts, int lo, int hi, const Rect& r, float s, int wrapPx) {
  lo = std::max(1, lo);
  hi = std::max(lo, hi);
  int size = lo;
  // Breaking only at spaces and newlines gives at most this many lines: "new game" can fill two,
  // so a third means a word was split.
  const size_t words = std::count(text_.begin(), text_.end(), ' ') + std::count(text_.begin(), text_.end(), '\n') + 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    TextLines t;
    int px = std::max(1, static_cast<int>(std::lround(mid * s)));
    if (!BreakText(fonts, font, px, text_, wrapPx, lineSpacing, &t)) return -1;
    bool fits = t.height <= r.height * s + 0.5f && t.width <= r.width * s + 0.5f;
    // A wrapped word that still does not fit has been broken: count it as too big.
    if (wrap && t.lines.size() > words) fits = false;
    if (fits) {
      size = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return size;
}

// Compares the last drawn block, in pixels, with the current rect. The tolerance of 1.5 pixels
// absorbs rounding, and text that has not been built yet never counts as overflowing.
bool Text::overflowsRect() const {
  if (!built_ || text_.empty() || drawn_.width <= 0) return false;
  const RectTransform* rt = const_cast<Text*>(this)->rectTransform();
  if (!rt) return false;
  const Rect r = rt->rect();
  const float s = scale_ > 0 ? scale_ : 1;
  return drawn_.width > r.width * s + 1.5f || drawn_.height > r.height * s + 1.5f;
}

float Text::PlayerTextScale() const {
  auto* ui = gameObject() ? world().GetService<UiSystem>() : nullptr;
  return ui ? ui->textScale() : 1.0f;
}

// Lays the text out and draws its texture; only called when something it depends on changed.
void Text::Rebuild(FontProvider& fonts, const Inputs& in) {
  const Rect r{0, 0, in.width, in.height};
  float s = in.scale;
  int wrapPx = in.wrapPx, outlinePx = in.outlinePx;
  // Best fit: the largest size in range whose lines fit the rect. A larger player text
  // size raises the authored size (and a best fit's ceiling) and shrinks back towards the
  // authored size where the larger one does not fit.
  int size = fontSize;
  const float ts = in.textScale;
  if (bestFit && !text_.empty()) {
    // A scale below 1 leaves the ceiling alone; 1.5 raises a maximum of 40 to 60.
    const int hi = ts == 1 ? maxSize : std::max(maxSize, static_cast<int>(std::lround(maxSize * ts)));
    size = FitSize(fonts, std::max(1, minSize), hi, r, s, wrapPx);
  } else if (ts != 1 && !text_.empty()) {
    const int scaled = std::max(1, static_cast<int>(std::lround(fontSize * ts)));
    // Enlarging searches between the authored and the scaled size, 20..30 for size 20 at 1.5.
    // Shrinking applies directly.
    size = ts > 1 ? FitSize(fonts, fontSize, scaled, r, s, wrapPx) : scaled;
  }
  // When the font cannot be opened, the earlier lines, size and texture stay in place.
  if (size < 0) return;
  resolvedSize_ = size;
  int px = std::max(1, static_cast<int>(std::lround(size * s)));
  TextLines lines;
  if (!BreakText(fonts, font, px, text_, wrapPx, lineSpacing, &lines)) return;
  if (truncateVertical && lines.lineHeight > 0) {
    // Example: 50 pixels of height and lines of 20 keep two lines. One line always remains, even
    // in a rect too low for it.
    size_t fit = std::max<size_t>(1, static_cast<size_t>((r.height * s + 0.5f) / lines.lineHeight));
    if (lines.lines.size() > fit) {
      lines.lines.resize(fit);
      lines.widths.resize(fit);
      lines.height = lines.lineHeight * static_cast<int>(fit);
      // The widest line may have been among those removed.
      lines.width = *std::max_element(lines.widths.begin(), lines.widths.end());
    }
  }
  drawn_ = lines;
  // The outline needs its own thickness on both sides of the block.
  int bw = lines.width + 2 * outlinePx, bh = lines.height + 2 * outlinePx;
  texSize_ = {static_cast<float>(bw), static_cast<float>(bh)};
  inputs_ = in;
  built_ = true;
  // The state above is already recorded, so blank text counts as built. An older texture may
  // remain, but Populate does not draw it while the text is empty or has no width.
  if (text_.empty() || lines.width <= 0) return;

  int col = static_cast<int>(alignment) % 3;
  TextBitmap block;
  block.width = bw;
  block.height = bh;
  block.rgba.assign(static_cast<size_t>(bw) * bh * 4, 0);
  // Opaque on purpose: the text's alpha is applied by the quad, so fading does not rebuild the
  // texture.
  Color fill{color.r, color.g, color.b, 1};
  for (size_t i = 0; i < lines.lines.size(); ++i) {
    // Example: a 60 pixel line in a block 100 wide starts at 20 when centred and at 40 when
    // right-aligned.
    int lx = col == 0 ? 0 : col == 1 ? (lines.width - lines.widths[i]) / 2 : lines.width - lines.widths[i];
    int ly = static_cast<int>(i) * lines.lineHeight;
    TextBitmap bmp;
    // The outline goes down first and the fill on top, moved in by the thickness because the
    // outlined bitmap extends that far beyond the glyphs.
    if (outlinePx > 0 && fonts.RenderLine(font, px, outlinePx, lines.lines[i], effectColor, &bmp)) {
      for (size_t k = 3; k < bmp.rgba.size(); k += 4) bmp.rgba[k] = static_cast<uint8_t>(bmp.rgba[k] * Mathf::Clamp01(effectColor.a));
      Blend(block, bmp, lx, ly);
    }
    if (fonts.RenderLine(font, px, 0, lines.lines[i], fill, &bmp)) Blend(block, bmp, lx + outlinePx, ly + outlinePx);
  }
  // Texture pixels are stored top row first, like decoded images.
  if (!texture_) {
    texture_ = std::make_shared<Texture>(bw, bh, std::move(block.rgba));
    texture_->wrap = TextureWrap::Clamp;
    texture_->mipmaps = false;
    texture_->name = "text";
  } else {
    // The existing texture object is reused, even when the size changes.
    texture_->SetPixels(bw, bh, std::move(block.rgba));
  }
}

void Text::Populate(UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  FontProvider* fonts = ctx.fonts ? ctx.fonts : Fonts();
  if (!rt || !fonts) return;
  Rect r = rt->rect();
  float s = ctx.pixelScale > 0 ? ctx.pixelScale : 1;
  scale_ = s;
  Inputs in;
  in.text = text_;
  in.font = font;
  in.fontSize = fontSize;
  in.minSize = minSize;
  in.maxSize = maxSize;
  // At least 1, because 0 would mean no wrapping; a rect without width therefore breaks between
  // characters.
  in.wrapPx = wrap ? std::max(1, static_cast<int>(std::floor(r.width * s))) : 0;
  in.outlinePx = effect == Effect::Outline ? std::max(1, static_cast<int>(std::lround(std::fabs(effectDistance.x) * s))) : 0;
  in.alignment = static_cast<int>(alignment);
  in.bestFit = bestFit;
  in.truncate = truncateVertical;
  in.lineSpacing = lineSpacing;
  // Only the sizes that change the lines matter; rounding keeps sub-pixel jitter from
  // rebuilding the texture.
  in.textScale = ctx.textScale;
  const bool fits = bestFit || in.textScale != 1;
  // A size that cannot affect the layout is stored as 0, so resizing the rect then leaves the
  // texture alone.
  in.width = (fits || wrap) ? std::round(r.width * s) / s : 0;
  in.height = (fits || truncateVertical) ? std::round(r.height * s) / s : 0;
  in.scale = s;
  in.color = color;
  in.color.a = 1;
  in.effectColor = effect == Effect::Outline ? effectColor : Color::clear();
  if (!built_ || !(in == inputs_)) {
    // Layout uses the exact size, but the rounded inputs are what is remembered. Keeping the exact
    // ones would make the next comparison fail and rebuild the same text again.
    Inputs build = in;
    build.width = r.width;
    build.height = r.height;
    Rebuild(*fonts, build);
    inputs_ = in;
  }

  int outlinePx = in.outlinePx;
  int col = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
  int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
  Vector2 blockUnits{texSize_.x / s, texSize_.y / s};
  float x = col == 0 ? r.x : col == 1 ? r.center().x - blockUnits.x * 0.5f : r.xMax() - blockUnits.x;
  float y = row == 0 ? r.yMax() - blockUnits.y : row == 1 ? r.center().y - blockUnits.y * 0.5f : r.y;
  // Lets the outline hang over the edge, so left- and right-aligned glyphs themselves line up with
  // the rect.
  x -= outlinePx / s * (col == 0 ? 1.0f : col == 2 ? -1.0f : 0.0f);
  // Snap to whole screen pixels so glyphs stay crisp.
  Vector3 w = transform()->localToWorldMatrix().MultiplyPoint3x4({x, y, 0});
  // The correction is found in screen pixels and divided back to local units: 10.3 at scale 2
  // moves by -0.15.
  x += (std::round(w.x) - w.x) / s;
  y += (std::round(w.y) - w.y) / s;
  // The top-left corner of the fill, inside the outline margin.
  origin_ = {x + outlinePx / s, y + blockUnits.y - outlinePx / s};
  drawnQuad_ = {};
  if (text_.empty() || !texture_ || drawn_.width <= 0) return;

  Rect quad{x, y, blockUnits.x, blockUnits.y};
  drawnQuad_ = quad;
  Color tint{1, 1, 1, color.a};
  // Emitted before the text so that it lies behind it; its alpha is multiplied by the text's, so
  // both fade together.
  if (effect == Effect::Shadow) {
    Rect sq = quad;
    sq.x += effectDistance.x;
    sq.y += effectDistance.y;
    EmitRect(ctx, sq, {0, 0, 1, 1}, Color{effectColor.r, effectColor.g, effectColor.b, effectColor.a * color.a}, texture_);
  }
  // Colours are baked into the texture; the quad colour carries the alpha. The shadow is
  // the same texture tinted by the shadow colour (exact for white text, darker otherwise).
  EmitRect(ctx, quad, {0, 0, 1, 1}, tint, texture_);
}

// The distance in local units from the block's left edge to the caret after the given number of
// bytes, not characters. Only the part of the prefix after its last newline is measured, and the
// alignment shift is that of the last drawn line.
float Text::CaretOffset(size_t bytes) const {
  FontProvider* f = Fonts();
  if (!f || drawn_.lines.empty()) return 0;
  // Must be the same pixel size as in Rebuild, or the caret drifts away from the glyphs.
  int px = std::max(1, static_cast<int>(std::lround(resolvedSize_ * scale_)));
  std::string prefix = text_.substr(0, std::min(bytes, text_.size()));
  size_t nl = prefix.rfind('\n');
  if (nl != std::string::npos) prefix = prefix.substr(nl + 1);
  int w = f->Measure(font, px, prefix);
  float lineOffset = 0;
  int col = static_cast<int>(alignment) % 3;
  if (!drawn_.widths.empty()) {
    int lw = drawn_.widths.back(), bw = drawn_.width;
    lineOffset = col == 0 ? 0 : col == 1 ? (bw - lw) / 2.0f : static_cast<float>(bw - lw);
  }
  return (std::max(w, 0) + lineOffset) / scale_;
}

void Text::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // With both anchors in one point the parent's size drops out, so the size delta is the size
  // itself.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({preferredWidth(), preferredHeight()});
}

// The width of the widest line without wrapping, measured at one pixel per unit; 0 when no font
// service is available.
float Text::preferredWidth() const {
  FontProvider* f = Fonts();
  TextLines t;
  const int px = std::max(1, static_cast<int>(std::lround(fontSize * PlayerTextScale())));
  if (!f || !BreakText(*f, font, px, text_, 0, lineSpacing, &t)) return 0;
  return static_cast<float>(t.width);
}

// Wraps at the rect's current width, so that width has to be settled before the height is asked
// for. Empty text still takes one line.
float Text::preferredHeight() const {
  FontProvider* f = Fonts();
  RectTransform* rt = rectTransform();
  TextLines t;
  // A rect with no width yet (before its group placed it) does not wrap.
  int wrapW = wrap && rt ? std::max(0, static_cast<int>(rt->rect().width)) : 0;
  const int px = std::max(1, static_cast<int>(std::lround(fontSize * PlayerTextScale())));
  if (!f || !BreakText(*f, font, px, text_, wrapW, lineSpacing, &t)) return 0;
  return static_cast<float>(std::max(t.height, t.lineHeight));
}

void Text::Deserialize(const JsonNode& f, LoadContext& ctx) {
  Graphic::Deserialize(f, ctx);
  text_ = f.GetString("text", text_);
  font = f.GetString("font", font);
  fontSize = f.GetInt("fontSize", fontSize);
  if (fontSize <= 0) f["fontSize"].Fail("a positive size");
  if (f.Has("alignment")) {
    // The order must match TextAnchor: the index becomes the enum value, and the layout reads the
    // column as value % 3 and the row as value / 3.
    static const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    std::string a = f["alignment"].AsString();
    bool found = false;
    for (int i = 0; i < 9; ++i)
      if (a == names[i]) {
        alignment = static_cast<TextAnchor>(i);
        found = true;
      }
    if (!found) f["alignment"].Fail("an alignment such as \"MiddleCenter\" or \"UpperLeft\"");
  }
  wrap = f.GetBool("wrap", wrap);
  truncateVertical = f.GetBool("truncate", truncateVertical);
  bestFit = f.GetBool("bestFit", bestFit);
  minSize = f.GetInt("minSize", minSize);
  // When no maximum is given, it is raised to at least the font size, which therefore has to be
  // read first.
  maxSize = f.GetInt("maxSize", std::max(maxSize, fontSize));
  lineSpacing = f.GetFloat("lineSpacing", lineSpacing);
  if (f.Has("effect")) {
    std::string e = f["effect"].AsString();
    if (e == "None") effect = Effect::None;
    else if (e == "Outline") effect = Effect::Outline;
    else if (e == "Shadow") effect = Effect::Shadow;
    else f["effect"].Fail("\"None\", \"Outline\" or \"Shadow\"");
  }
  effectColor = f.GetColor("effectColor", effectColor);
  effectDistance = f.GetVector2("effectDistance", effectDistance);
}

}  // namespace eng
