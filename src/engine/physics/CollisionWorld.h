#pragma once
// The collision world: shapes with poses, layers and a trigger flag, ray casts, exact
// trigger overlaps and capsule moves with sliding. Plain handles, no game objects, so the
// component layer and the benchmarks share it. Bullet stays inside CollisionWorld.cpp.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SlotHandle.h"

namespace eng::phys {

// A body handle (engine/core/SlotHandle.h): a handle kept past Remove is refused (Valid is
// false, the accessors throw std::out_of_range) even after its slot holds a new body.
using BodyId = uint32_t;  // 0 = none

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// Triangle soup in the body's local space (before its scale).
struct MeshData {
  std::vector<Vector3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  Vector3 center{0, 0, 0};   // local offset
  Vector3 size{1, 1, 1};     // box: full size
  float radius = 0.5f;       // sphere, capsule
  float height = 2.0f;       // capsule: total height, caps included
  int direction = 1;         // capsule axis: 0 = X, 1 = Y, 2 = Z
  std::shared_ptr<const MeshData> mesh;
};

struct RayHit {
  BodyId body = 0;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
};

enum CollisionFlags : uint8_t { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

struct CapsuleHit {
  BodyId body = 0;
  Vector3 point;
  Vector3 normal;
  Vector3 moveDirection;
  float moveLength = 0;
};

struct CapsuleMoveResult {
  Vector3 position;   // new centre of the capsule
  uint8_t flags = kCollidedNone;
  std::vector<CapsuleHit> hits;
};

class CollisionWorld {
 public:
  CollisionWorld();
  ~CollisionWorld();
  CollisionWorld(const CollisionWorld&) = delete;
  CollisionWorld& operator=(const CollisionWorld&) = delete;

  BodyId Add(const ShapeDesc& shape, int layer, bool trigger, void* user = nullptr);
  // Removing a handle that is not live (never made, already removed) does nothing.
  void Remove(BodyId id);
  // True for a handle of a body that has not been removed.
  bool Valid(BodyId id) const;
  // The accessors below throw std::out_of_range for a handle that is not Valid.
  // Pose of the owning object; the shape's centre and size are scaled by `scale`.
  void SetPose(BodyId id, const Vector3& position, const Quaternion& rotation, const Vector3& scale = Vector3::one());
  void SetShape(BodyId id, const ShapeDesc& shape);
  void SetLayer(BodyId id, int layer);
  void SetTrigger(BodyId id, bool trigger);
  // A disabled body is out of every query.
  void SetEnabled(BodyId id, bool enabled);
  bool enabled(BodyId id) const;
  bool trigger(BodyId id) const;
  int layer(BodyId id) const;
  void* user(BodyId id) const;
  // World-space bounds of an enabled body.
  void GetAabb(BodyId id, Vector3* min, Vector3* max) const;
  const ShapeDesc& shape(BodyId id) const;
  // World-space centre of the shape and its world rotation.
  Vector3 ShapeCenter(BodyId id) const;
  Quaternion ShapeRotation(BodyId id) const;
  Vector3 ShapeScale(BodyId id) const;

  // Layer collision matrix (symmetric; all pairs collide by default). Ray casts use only
  // their layer mask; trigger overlaps and capsule moves use the matrix.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // First hit along the ray within maxDistance. A ray that starts inside a shape does not
  // hit that shape.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
               bool hitTriggers, RayHit* out, BodyId ignore = 0) const;
  // Every shape the ray meets (one hit each), nearest first. Returns the count.
  size_t RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                    bool hitTriggers, std::vector<RayHit>& out, BodyId ignore = 0) const;

  // Every body that at least one of `count` rays from one origin meets within maxDistance
  // (a fan of rays, such as a hammer swing), as the handles in ascending order: the same
  // bodies as the union of RaycastAll over the rays, found with one walk of the trees over
  // the fan's bounds instead of one a ray. Directions that are (near) zero are skipped.
  // With `raysHit`, bit i is set when ray i meets anything: for the first 64 rays, the same
  // answers as Raycast ray by ray.
  size_t RayFanAll(const Vector3& origin, const Vector3* directions, size_t count, float maxDistance,
                   uint32_t layerMask, bool hitTriggers, std::vector<BodyId>& out, BodyId ignore = 0,
                   uint64_t* raysHit = nullptr) const;

  // Every (trigger, other) pair whose shapes really touch, for enabled bodies whose
  // layers collide; `other` is never a trigger. Sorted by (trigger, other).
  void ComputeTriggerOverlaps(std::vector<std::pair<BodyId, BodyId>>& out) const;
  // Exact overlap test of two bodies' shapes.
  bool Overlap(BodyId a, BodyId b) const;

  // Moves a capsule body by `motion`, sliding along what it meets (non-trigger bodies on
  // layers its layer collides with), and sets its pose. `slopeLimitDeg` decides below vs
  // sides. Returns the new centre, flags and the bodies hit.
  CapsuleMoveResult MoveCapsule(BodyId capsule, const Vector3& motion, float skinWidth, float slopeLimitDeg);
  // Sweeps take their candidates from the ray structures and test each on its own, and ask
  // the broadphase only when that cannot settle the order; with this on, every sweep asks
  // the broadphase. The answers are the same either way: it exists to compare the two.
  void SetSweepsThroughBroadphase(bool on);

  size_t bodyCount() const;
  // Once per physics step: lets the broadphase rebalance its trees and settle bodies that
  // stopped moving, which keeps ray casts fast. A body whose pose, shape and membership
  // have not changed for kStepsToSettle steps joins a flat tree of still bodies at its next
  // rebuild (when the first bodies or a batch of them are ready); one that changes leaves
  // it at once. Queries give the same answers either way:
  // the trees only choose which shapes get the exact test.
  void Step();
  static constexpr uint64_t kStepsToSettle = 30;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::phys
