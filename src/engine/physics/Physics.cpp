/*
 * Connects the scene's colliders to a CollisionWorld, which holds one body per registered collider
 * with the collider's pointer as its user data. Queries go down to that world and come back as
 * body handles, which ColliderOf turns into colliders again. Each step pushes changed poses and
 * layers down, computes the trigger pairs and compares them with the pairs kept from the step
 * before, so enter and exit callbacks fire only on a change. The kept pair list must stay sorted,
 * since both the comparison and the later lookup rely on it.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace eng {

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
GameObject* ControllerColliderHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* ControllerColliderHit::transform() const { return collider ? collider->transform() : nullptr; }

Physics::Physics(World& world) : world_(world), cw_(std::make_unique<phys::CollisionWorld>()) {}
Physics::~Physics() = default;

namespace {
// Caps a ray length at 1e5, and turns infinity or NaN into 1e5 too, so the collision world gets no
// non-finite length. For example, 50 stays 50 and 2e5 becomes 1e5.
float Finite(float d) { return std::isfinite(d) ? std::min(d, 1e5f) : 1e5f; }
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction q) {
  // UseGlobal defers to queriesHitTriggers; otherwise only Collide lets the ray hit triggers.
  bool triggers = q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers : q == QueryTriggerInteraction::Collide;
  phys::RayHit h;
  if (!cw_->Raycast(origin, direction, Finite(maxDistance), layerMask, triggers, &h)) return false;
  // `hit` may be null when the caller only wants a yes or no, and on a miss it is left untouched.
  if (hit) *hit = RaycastHit{h.point, h.normal, h.distance, ColliderOf(h.body)};
  return true;
}

size_t Physics::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& out,
                           float maxDistance, uint32_t layerMask, QueryTriggerInteraction q) {
  bool triggers = q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers : q == QueryTriggerInteraction::Collide;
  out.clear();
  cw_->RaycastAll(origin, direction, Finite(maxDistance), layerMask, triggers, rayScratch_);
  // The hits arrive nearest first, and copying them in sequence keeps that order for the caller.
  for (auto& h : rayScratch_) out.push_back(RaycastHit{h.point, h.normal, h.distance, ColliderOf(h.body)});
  return out.size();
}

size_t Physics::RayFanAll(const Vector3& origin, const Vector3* directions, size_t count, std::vector<Collider*>& out,
                          float maxDistance, uint32_t layerMask, QueryTriggerInteraction q) {
  bool triggers = q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers : q == QueryTriggerInteraction::Collide;
  out.clear();
  cw_->RayFanAll(origin, directions, count, Finite(maxDistance), layerMask, triggers, fanScratch_);
  // Colliders come out in ascending order of body handle, not by distance. A handle that resolves
  // to no collider is dropped, so the count can be smaller than the number of bodies.
  for (phys::BodyId b : fanScratch_)
    if (Collider* c = ColliderOf(b)) out.push_back(c);
  return out.size();
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  RaycastAll(origin, direction, out, maxDistance, layerMask, q);
  return out;
}

// The collision world stores which layers collide, so the flag is inverted here and again in the
// getter. The matrix affects trigger overlaps and capsule moves, not ray casts.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { cw_->SetLayerCollision(a, b, !ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) const { return !cw_->LayersCollide(a, b); }

void Physics::LoadLayerMatrix(const std::string& path) {
  // Without the file the matrix keeps its default, in which all layers collide.
  if (!world_.resources().ResolveFile(path, {".json"})) return;
  try {
    auto doc = world_.resources().LoadJson(path);
    JsonNode ignore = doc->root()["collisionMatrix"]["ignore"];
    for (size_t i = 0; i < ignore.size(); ++i) {
      JsonNode pair = ignore[i];
      if (!pair.IsArray() || pair.size() != 2) pair.Fail("a pair of layer names");
      int a = world_.layers().NameToLayer(pair[0].AsString());
      int b = world_.layers().NameToLayer(pair[1].AsString());
      if (a < 0) pair[0].Fail("a layer name from \"layers\"");
      if (b < 0) pair[1].Fail("a layer name from \"layers\"");
      IgnoreLayerCollision(a, b, true);
    }
  } catch (const ContentError& e) {
    // A ContentError ends the loop at the bad entry; pairs applied before it stay ignored.
    world_.log().Error(e.what());
  }
}

// ---- colliders ------------------------------------------------------------------------------

void Physics::Register(Collider* c) {
  if (!c->body_) {
    ShapeFill f;
    c->FillShape(f);
    phys::ShapeDesc d;
    // The cast relies on the shape type in ShapeFill having the same numeric values as
    // phys::ShapeType: Box 0, Sphere 1, Capsule 2, Mesh 3.
    d.type = static_cast<phys::ShapeType>(f.type);
    d.center = f.center;
    d.size = f.size;
    d.radius = f.radius;
    d.height = f.height;
    d.direction = f.direction;
    d.mesh = f.mesh;
    c->body_ = cw_->Add(d, c->gameObject()->layer(), c->isTrigger_, c);
    c->syncedLayer = c->gameObject()->layer();
    colliders_.push_back(c);
  } else {
    cw_->SetEnabled(c->body_, true);
  }
  // Forgets the last pushed version so that SyncCollider sends the pose at once, unless the
  // transform's own version is 0. A new body needs this because Add takes no pose, and a
  // re-enabled one may have moved meanwhile.
  c->syncedVersion = 0;
  SyncCollider(c);
}

void Physics::Unregister(Collider* c) {
  if (!c->body_) return;
  // Exits must go out while the body is still live: after Remove its handle is no longer valid,
  // ColliderOf returns null and Dispatch would drop the pair.
  ReportExitsOf(c);
  cw_->Remove(c->body_);
  c->body_ = 0;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

void Physics::SyncCollider(Collider* c) {
  if (!c->body_) return;
  Transform* t = c->transform();
  // The version check skips the pose update for transforms that have not changed. The layer is
  // compared separately, as it belongs to the game object and not to the transform.
  if (t->version() != c->syncedVersion) {
    // Controllers stay upright whatever their object's rotation.
    bool upright = dynamic_cast<CharacterController*>(c) != nullptr;
    cw_->SetPose(c->body_, t->position(), upright ? Quaternion::identity() : t->rotation(), t->lossyScale());
    c->syncedVersion = t->version();
  }
  int layer = c->gameObject()->layer();
  if (layer != c->syncedLayer) {
    cw_->SetLayer(c->body_, layer);
    c->syncedLayer = layer;
  }
}

Collider* Physics::ColliderOf(uint32_t body) const {
  return cw_->Valid(body) ? static_cast<Collider*>(cw_->user(body)) : nullptr;
}

void Physics::ReportExitsOf(Collider* c) {
  if (!c->body_) return;
  std::vector<std::pair<uint32_t, uint32_t>> gone;
  // The pairs are copied out and erased before any callback runs, so a callback that leads back
  // here for the same collider finds nothing left to report twice. Erasing this way keeps the
  // remaining pairs in sorted order.
  for (auto& p : overlaps_)
    if (p.first == c->body_ || p.second == c->body_) gone.push_back(p);
  if (gone.empty()) return;
  overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(),
                                 [&](const auto& p) { return p.first == c->body_ || p.second == c->body_; }),
                  overlaps_.end());
  for (auto& p : gone) Dispatch(p.first, p.second, false);
}

void Physics::Dispatch(uint32_t a, uint32_t b, bool enter) {
  Collider* A = ColliderOf(a);
  Collider* B = ColliderOf(b);
  if (!A || !B) return;
  // These references let the code below tell whether a callback destroyed either collider, which
  // the raw pointers A and B cannot show.
  Ref<Collider> refA(A), refB(B);
  auto send = [enter](Collider* self, Collider* other) {
    for (Behaviour* beh : self->gameObject()->GetComponents<Behaviour>()) {
      if (!beh->isActiveAndEnabled()) continue;
      if (enter) beh->world().Guard(beh, "OnTriggerEnter", [&] { beh->OnTriggerEnter(other); });
      else beh->world().Guard(beh, "OnTriggerExit", [&] { beh->OnTriggerExit(other); });
    }
  };
  send(A, B);
  // A callback may have destroyed the other side.
  if (refA.get() && refB.get()) send(B, A);
}

void Physics::SyncTransforms() {
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i];
    if (c->isActiveAndEnabled()) SyncCollider(c);
  }
}

void Physics::Step() {
  cw_->Step();
  SyncTransforms();
  // Poses are synced first so that the overlaps reflect where the objects are now.
  cw_->ComputeTriggerOverlaps(scratch_);
  std::vector<std::pair<uint32_t, uint32_t>> exits, enters;
  // With old pairs {(1,5), (2,5)} and new pairs {(2,5), (3,5)}, exits gets (1,5) and enters gets
  // (3,5), while (2,5) causes no callback. Both inputs must be sorted, which
  // ComputeTriggerOverlaps guarantees for the new list.
  std::set_difference(overlaps_.begin(), overlaps_.end(), scratch_.begin(), scratch_.end(), std::back_inserter(exits));
  std::set_difference(scratch_.begin(), scratch_.end(), overlaps_.begin(), overlaps_.end(), std::back_inserter(enters));
  // Stored before dispatching, so that ReportExitsOf, when called from a callback, edits the
  // current list and the check below sees the removal.
  overlaps_ = scratch_;
  for (auto& p : exits) Dispatch(p.first, p.second, false);
  for (auto& p : enters) {
    // Still overlapping after the callbacks before it (they may disable either side).
    if (!std::binary_search(overlaps_.begin(), overlaps_.end(), p)) continue;
    Dispatch(p.first, p.second, true);
  }
}

void Physics::CollectDebugLines(std::vector<PhysicsDebugLine>& out) const {
  for (Collider* c : colliders_) {
    if (!c->body_ || !c->isActiveAndEnabled()) continue;
    // A controller is drawn cyan even if it is a trigger, since that test comes first; other
    // triggers are yellow and solid colliders green.
    Color col = dynamic_cast<CharacterController*>(c) ? Color{0, 1, 1, 1}
                : c->isTrigger_                       ? Color{1, 0.92f, 0.016f, 1}
                                                      : Color{0, 1, 0, 1};
    Vector3 mn, mx;
    cw_->GetAabb(c->body_, &mn, &mx);
    Vector3 p[8];
    // Bits 0, 1 and 2 of the index choose the maximum on x, y and z, so corner 5 is (mx.x, mn.y,
    // mx.z). Each edge below joins two corners that differ in one bit.
    for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                      {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto& e : kEdges) out.push_back({p[e[0]], p[e[1]], col});
  }
}

void RegisterPhysicsModule(World& world) {
  // A second call does nothing, which keeps the step from being added to FixedUpdate twice.
  if (world.GetService<Physics>()) return;
  Physics* p = world.Own(std::make_unique<Physics>(world));
  world.SetService<Physics>(p);
  p->LoadLayerMatrix();
  world.AddSystem(Phase::FixedUpdate, "physics", [p](World&) { p->Step(); });
  world.registry().Register<BoxCollider>();
  world.registry().Register<SphereCollider>();
  world.registry().Register<CapsuleCollider>();
  world.registry().Register<MeshCollider>();
  world.registry().Register<CharacterController>();
}

}  // namespace eng
