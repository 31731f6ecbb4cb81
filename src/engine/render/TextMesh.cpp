/*
 * Holds a text with its style and turns it into a texture on demand. Setters and Deserialize only
 * store values; texture() notices a change by comparing a key built from the current ones. While
 * enabled, the component is listed with the world's Graphics service, if there is one.
 */
#include "engine/render/TextMesh.h"

#include <cstdio>

#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"

namespace eng {

TextMesh::TextMesh() = default;
TextMesh::~TextMesh() = default;

void TextMesh::SetText(std::string t) { text_ = std::move(t); }

const std::shared_ptr<Texture>& TextMesh::texture() {
  char key[160];
  // Every input of the raster must be in this key, or changing it would leave the old image. Three
  // decimals are finer than one 8-bit colour step (about 0.004).
  std::snprintf(key, sizeof key, "%d|%d|%d|%.3f,%.3f,%.3f,%.3f|%.3f,%.3f,%.3f,%.3f|", fontPixelSize, outlineWidth,
                bold ? 1 : 0, color.r, color.g, color.b, color.a, outlineColor.r, outlineColor.g, outlineColor.b,
                outlineColor.a);
  std::string k = key + font + "|" + text_;
  if (k != rasterKey_) {
    // Stored before rendering, so a null result is kept as well and not retried until the text or
    // style changes.
    rasterKey_ = k;
    TextStyle st;
    // An explicit font wins over bold, which only picks between the two defaults.
    st.font = !font.empty() ? font : bold ? "Fonts/DejaVuSans-Bold.ttf" : "Fonts/DejaVuSans.ttf";
    st.pixelSize = fontPixelSize;
    st.color = color;
    st.outline = outlineWidth;
    st.outlineColor = outlineColor;
    tex_ = TextRasterizer::Render(world().resources(), text_, st);
  }
  return tex_;
}

void TextMesh::OnEnable() {
  if (auto g = world().GetService<Graphics>()) g->Add(this);
}
void TextMesh::OnDisable() {
  if (auto g = world().GetService<Graphics>()) g->Remove(this);
}

void TextMesh::Deserialize(const JsonNode& f, LoadContext&) {
  text_ = f.GetString("text", text_);
  characterSize = f.GetFloat("characterSize", characterSize);
  color = f.GetColor("color", color);
  outlineColor = f.GetColor("outlineColor", outlineColor);
  outlineWidth = f.GetInt("outlineWidth", outlineWidth);
  fontPixelSize = f.GetInt("fontPixelSize", fontPixelSize);
  if (fontPixelSize < 4 || fontPixelSize > 256) f["fontPixelSize"].Fail("a size from 4 to 256");
  bold = f.GetBool("bold", bold);
  font = f.GetString("font", font);
  billboard = f.GetBool("billboard", billboard);
  alwaysOnTop = f.GetBool("alwaysOnTop", alwaysOnTop);
  backgroundColor = f.GetColor("backgroundColor", backgroundColor);
}

}  // namespace eng
