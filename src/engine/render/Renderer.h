#pragma once
// Things the renderer draws. A renderer shares its material with others until material()
// is asked for; from then on it has its own copy, and edits to it touch this renderer only.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Material;
class Mesh;

class Renderer : public Behaviour {
 public:
  Renderer();
  ~Renderer() override;

  // The material in use (this renderer's copy once material() has been called).
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  // Sets a shared material; drops any copy this renderer had.
  void set_sharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy, made from the shared material on first use.
  Material* material();
  void set_material(std::shared_ptr<Material> m);  // becomes this renderer's own
  bool hasOwnMaterial() const { return ownsMaterial_; }

  // False hides the renderer without disabling the component.
  bool visible = true;
  // Among blended things at the same distance, higher orders draw later (on top).
  int sortingOrder = 0;

  virtual Bounds worldBounds() const = 0;

 private:
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
};

class MeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> mesh;

  Bounds worldBounds() const override;
  void OnEnable() override;
  void OnDisable() override;
  // Fields: "mesh": a primitive name ("box" …) or a resource path ("Meshes/Table");
  // "material": a resource path or an inline material object; "color" tints a copy.
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

// A soft dark disc on the ground under the object, standing in for a real shadow.
class BlobShadow : public Behaviour {
 public:
  float radius = 0.5f;
  float opacity = 0.45f;
  float maxHeight = 6.0f;   // fades out as the object rises to this height above ground
  Vector3 offset{0, 0, 0};  // from the transform, before projecting down
  Vector2 stretch{1, 1};    // along the object's own X and Z (long furniture), turning with it

  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

}  // namespace eng
