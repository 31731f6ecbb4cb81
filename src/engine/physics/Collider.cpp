/*
 * Keeps each collider's shape settings and passes them to the collision world, where the shape is
 * held as a body named by the handle body_; zero means there is none yet. Setters store the value
 * first, then call ShapeChanged, which asks the subclass to describe itself through FillShape and
 * replaces the body's shape. Before a body exists, setters only store. Enabling registers with the
 * physics service, disabling switches the body off but keeps its handle, and destruction
 * unregisters it.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"

namespace eng {

Collider::~Collider() {
  if (body_) {
    if (Physics* p = world().GetService<Physics>()) p->Unregister(this);
  }
}

// Null while the collider has no game object, so callers must check it before use.
Physics* Collider::physics() const { return gameObject() ? world().GetService<Physics>() : nullptr; }

void Collider::set_isTrigger(bool t) {
  isTrigger_ = t;
  if (Physics* p = physics(); p && body_) {
    // Exits are reported while the collision world still has the body flagged as a trigger; its
    // overlap pass lists pairs only for triggers.
    if (!t) p->ReportExitsOf(this);
    p->collisionWorld().SetTrigger(body_, t);
  }
}

void Collider::set_center(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  Physics* p = physics();
  if (!p || !body_) return;
  ShapeFill f;
  FillShape(f);
  phys::ShapeDesc d;
  // A plain cast, so the numbers written by the FillShape overrides must stay in the order of
  // phys::ShapeType.
  d.type = static_cast<phys::ShapeType>(f.type);
  d.center = f.center;
  d.size = f.size;
  d.radius = f.radius;
  d.height = f.height;
  d.direction = f.direction;
  d.mesh = f.mesh;
  p->collisionWorld().SetShape(body_, d);
  syncedVersion = 0;
}

Bounds Collider::bounds() const {
  Physics* p = physics();
  if (!p || !body_ || !isActiveAndEnabled()) return Bounds{};
  Vector3 mn, mx;
  p->collisionWorld().GetAabb(body_, &mn, &mx);
  // Centre and half extents: corners (0,0,0) and (2,4,6) give (1,2,3) for both.
  return Bounds{(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

// Casts through the whole world, on all layers and with triggers, then picks out this body. Hits
// come back sorted by distance, so the first match is the nearest. The direction need not be unit
// length, but a near-zero one hits nothing.
bool Collider::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3* point) const {
  Physics* p = physics();
  if (!p || !body_ || !isActiveAndEnabled()) return false;
  p->SyncCollider(const_cast<Collider*>(this));
  std::vector<phys::RayHit> hits;
  p->collisionWorld().RaycastAll(origin, direction, std::min(maxDistance, 1e5f), Physics::kAllLayers, true, hits);
  for (auto& h : hits)
    if (h.body == body_) {
      if (point) *point = h.point;
      return true;
    }
  return false;
}

void Collider::Deserialize(const JsonNode& f, LoadContext&) {
  isTrigger_ = f.GetBool("isTrigger", false);
  center_ = f.GetVector3("center", Vector3::zero());
  set_enabled(f.GetBool("enabled", true));
}

void Collider::OnEnable() {
  if (Physics* p = physics()) p->Register(this);
}

void Collider::OnDisable() {
  if (Physics* p = physics(); p && body_) {
    p->ReportExitsOf(this);
    p->collisionWorld().SetEnabled(body_, false);
  }
}

// ---- shapes --------------------------------------------------------------------------------

void BoxCollider::set_size(const Vector3& s) {
  size_ = s;
  ShapeChanged();
}
void BoxCollider::Deserialize(const JsonNode& f, LoadContext& ctx) {
  Collider::Deserialize(f, ctx);
  size_ = f.GetVector3("size", Vector3::one());
}
void BoxCollider::FillShape(ShapeFill& out) const {
  out.type = 0;
  out.center = center_;
  out.size = size_;
}

void SphereCollider::set_radius(float r) {
  radius_ = r;
  ShapeChanged();
}
void SphereCollider::Deserialize(const JsonNode& f, LoadContext& ctx) {
  Collider::Deserialize(f, ctx);
  radius_ = f.GetFloat("radius", 0.5f);
}
void SphereCollider::FillShape(ShapeFill& out) const {
  out.type = 1;
  out.center = center_;
  out.radius = radius_;
}

void CapsuleCollider::set_radius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::set_height(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::set_direction(int d) {
  // Out-of-range input is clamped here, so 5 becomes 2 (Z), while Deserialize reports it as a
  // failure.
  direction_ = std::clamp(d, 0, 2);
  ShapeChanged();
}
void CapsuleCollider::Deserialize(const JsonNode& f, LoadContext& ctx) {
  Collider::Deserialize(f, ctx);
  radius_ = f.GetFloat("radius", 0.5f);
  height_ = f.GetFloat("height", 2.0f);
  direction_ = f.GetInt("direction", 1);
  if (direction_ < 0 || direction_ > 2) f["direction"].Fail("0 (X), 1 (Y) or 2 (Z)");
}
void CapsuleCollider::FillShape(ShapeFill& out) const {
  out.type = 2;
  out.center = center_;
  out.radius = radius_;
  out.height = height_;
  out.direction = direction_;
}

// The collision world hands Bullet pointers into these arrays rather than copies, so they must not
// be altered or resized while a body uses them.
void MeshCollider::SetMesh(std::shared_ptr<const phys::MeshData> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
  auto m = std::make_shared<phys::MeshData>();
  m->vertices = std::move(vertices);
  m->indices = std::move(indices);
  SetMesh(std::move(m));
}
void MeshCollider::Deserialize(const JsonNode& f, LoadContext& ctx) {
  Collider::Deserialize(f, ctx);
  // With no mesh the pointer stays null, and the collision world substitutes a tiny box.
  if (!f.Has("mesh")) return;
  std::string path = f["mesh"].AsString();
  auto mesh = ctx.resources().Load<Mesh>(path);
  if (!mesh) f["mesh"].Fail("a mesh resource path");
  auto m = std::make_shared<phys::MeshData>();
  m->vertices = mesh->vertices;
  m->indices = mesh->triangles;
  mesh_ = std::move(m);
}
void MeshCollider::FillShape(ShapeFill& out) const {
  out.type = 3;
  out.center = center_;
  out.mesh = mesh_;
}

}  // namespace eng
