#pragma once
// Surface description shared by renderers: colour, base map, emission and a rendering mode.
// Renderers share a material until someone asks a renderer for its own copy
// (Renderer::material()), after which edits touch that renderer alone.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class Texture;

enum class RenderMode { Opaque, Fade };

class Material {
 public:
  Material() = default;
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  std::string name;
  Color color = Color::white();
  std::shared_ptr<Texture> baseMap;      // null: white
  Vector2 baseMapScale{1, 1};
  Vector2 baseMapOffset{0, 0};
  std::shared_ptr<Texture> emissionMap;  // null: white (then emissionColor alone)
  Color emissionColor = Color::black();
  RenderMode renderMode = RenderMode::Opaque;
  bool unlit = false;        // colour and base map only (sprites, effects)
  bool doubleSided = false;
  bool receiveFog = true;
  float shininess = 0.0f;    // 0: matte; small specular highlight otherwise (0..1)
  int renderQueue = 0;       // extra ordering inside the opaque or fade pass

  bool transparent() const { return renderMode == RenderMode::Fade; }
};

}  // namespace eng
