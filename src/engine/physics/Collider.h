#pragma once
// Colliders: shapes attached to objects. Their pose follows the object's transform every
// physics step; their layer is the object's layer. A trigger collider reports overlaps
// (OnTriggerEnter / OnTriggerExit on the behaviours of both objects) instead of blocking.
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

namespace phys {
struct MeshData;
}
class Physics;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool t);
  Vector3 center() const { return center_; }
  void set_center(const Vector3& c);
  // World-space bounds (empty while the collider is not in the world).
  Bounds bounds() const;
  // Nearest hit of this collider alone along a ray.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3* point = nullptr) const;

  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;

  // For the physics service.
  uint32_t body() const { return body_; }
  uint64_t syncedVersion = 0;
  int syncedLayer = -1;

 protected:
  friend class Physics;
  virtual void FillShape(struct ShapeFill& out) const = 0;
  void ShapeChanged();
  Physics* physics() const;

  bool isTrigger_ = false;
  Vector3 center_{0, 0, 0};
  uint32_t body_ = 0;
};

// What a collider hands to the collision world (a plain copy of phys::ShapeDesc so this
// header needs nothing from Bullet or the collision world).
struct ShapeFill {
  int type = 0;  // 0 box, 1 sphere, 2 capsule, 3 mesh
  Vector3 center;
  Vector3 size{1, 1, 1};
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  std::shared_ptr<const phys::MeshData> mesh;
};

class BoxCollider : public Collider {
 public:
  Vector3 size() const { return size_; }
  void set_size(const Vector3& s);
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 protected:
  void FillShape(ShapeFill& out) const override;

 private:
  Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float r);
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 protected:
  void FillShape(ShapeFill& out) const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }  // 0 X, 1 Y, 2 Z
  void set_radius(float r);
  void set_height(float h);
  void set_direction(int d);
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 protected:
  void FillShape(ShapeFill& out) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// A static triangle mesh. Authored as "mesh": a mesh resource path (the render module's
// mesh assets), or set from code.
class MeshCollider : public Collider {
 public:
  void SetMesh(std::shared_ptr<const phys::MeshData> mesh);
  // Triangles in local space (three indices each).
  void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
  const std::shared_ptr<const phys::MeshData>& mesh() const { return mesh_; }
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 protected:
  void FillShape(ShapeFill& out) const override;

 private:
  std::shared_ptr<const phys::MeshData> mesh_;
};

}  // namespace eng
