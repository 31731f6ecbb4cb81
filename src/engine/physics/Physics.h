#pragma once
// The physics service: ray casts against colliders, the layer collision matrix, trigger
// events and the debug view. One per world (world.GetService<Physics>()); its step runs
// in Phase::FixedUpdate, after the behaviours' FixedUpdate:
//   1. every collider's pose and layer follow its object (moved, re-parented ...)
//   2. trigger overlaps are tested exactly; exits, then enters, go to the behaviours of
//      both objects, once per change.
// Disabling or destroying a collider (or deactivating its object) reports its exits at
// once, while both colliders are still alive.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/CollisionWorld.h"

namespace eng {

class World;
class Collider;
class Transform;
class GameObject;
class CharacterController;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Transform* transform() const;
  GameObject* gameObject() const;
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  Vector3 moveDirection;
  float moveLength = 0;
  GameObject* gameObject() const;
  Transform* transform() const;
};

struct PhysicsDebugLine {
  Vector3 a, b;
  Color color;
};

class Physics {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr uint32_t kIgnoreRaycastLayer = 1u << 2;
  static constexpr uint32_t kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit Physics(World& world);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Nearest hit. `hit` may be null.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance = kInfinity,
               uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray, one hit each, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                                     uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // The same into a caller's buffer (no allocation once it has grown); returns the count.
  size_t RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& out,
                    float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Every collider that at least one of the rays from `origin` meets within maxDistance (a
  // fan, such as a hammer swing): the same colliders as RaycastAll over each direction
  // together, each once, in no particular order, for one walk of the trees instead of one a ray.
  size_t RayFanAll(const Vector3& origin, const Vector3* directions, size_t count, std::vector<Collider*>& out,
                   float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Whether ray casts hit triggers when a query says UseGlobal (default true).
  bool queriesHitTriggers = true;

  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  // Reads { "collisionMatrix": { "ignore": [["A", "B"], ...] } } from the layers file.
  void LoadLayerMatrix(const std::string& resourcePath = "Physics/layers");

  // The fixed step (Phase::FixedUpdate). Tests may call it directly.
  void Step();
  // Queries see colliders where the last step (or a controller move) put them; this
  // brings every collider to its object's current pose now.
  void SyncTransforms();

  // Debug view: colliders (green), triggers (yellow), controllers (cyan).
  bool debugView = false;
  void CollectDebugLines(std::vector<PhysicsDebugLine>& out) const;

  phys::CollisionWorld& collisionWorld() { return *cw_; }
  World& world() const { return world_; }

  // For colliders.
  void Register(Collider* c);
  void Unregister(Collider* c);
  void SyncCollider(Collider* c);
  void ReportExitsOf(Collider* c);
  Collider* ColliderOf(uint32_t body) const;
  size_t overlapCount() const { return overlaps_.size(); }

 private:
  void Dispatch(uint32_t a, uint32_t b, bool enter);
  World& world_;
  std::unique_ptr<phys::CollisionWorld> cw_;
  std::vector<Collider*> colliders_;
  std::vector<std::pair<uint32_t, uint32_t>> overlaps_;  // (trigger body, other body), sorted
  std::vector<std::pair<uint32_t, uint32_t>> scratch_;
  std::vector<phys::RayHit> rayScratch_;
  std::vector<phys::BodyId> fanScratch_;
};

// Registers the collider types, the physics service and its fixed-step system.
void RegisterPhysicsModule(World& world);

}  // namespace eng
