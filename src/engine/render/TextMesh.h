#pragma once
// Text in the 3D world (name labels, speech bubbles), rasterised with the UI font and drawn
// as a quad centred on the transform, either facing the camera or oriented by the transform.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Texture;

class TextMesh : public Behaviour {
 public:
  TextMesh();
  ~TextMesh() override;

  const std::string& text() const { return text_; }
  void SetText(std::string t);

  float characterSize = 0.5f;  // world height of one line
  Color color = Color::white();
  Color outlineColor{0, 0, 0, 0.8f};
  int outlineWidth = 2;        // pixels at the raster size; 0: none
  int fontPixelSize = 48;      // raster size: bigger is sharper
  bool bold = true;
  std::string font;            // a font resource path; empty: DejaVu Sans (bold if `bold`)
  bool billboard = true;       // face the camera; otherwise face along the transform's -Z
  bool alwaysOnTop = false;    // drawn over geometry (labels seen through walls)
  Color backgroundColor{0, 0, 0, 0};  // a bubble behind the text when alpha > 0

  // The rasterised text (rebuilt when the text or style changes); null when empty or no font.
  const std::shared_ptr<Texture>& texture();

  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 private:
  std::string text_;
  std::shared_ptr<Texture> tex_;
  std::string rasterKey_;
};

}  // namespace eng
