#include "engine/physics/CollisionWorld.h"

#include "engine/physics/RayTree.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace eng::phys {

namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The host quaternion's own rotation of the basis vectors, so Bullet sees exactly the
// rotation the host applies (whatever handedness one reads into the numbers).
btMatrix3x3 ToBasis(const Quaternion& q) {
  Vector3 c0 = q * Vector3::right(), c1 = q * Vector3::up(), c2 = q * Vector3::forward();
  return btMatrix3x3(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
}

struct Body {
  bool used = false;
  ShapeDesc desc;
  int layer = 0;
  bool trigger = false;
  bool enabled = true;
  bool inWorld = false;
  void* user = nullptr;
  Vector3 pos{0, 0, 0};
  Quaternion rot{};
  Vector3 scale{1, 1, 1};
  std::unique_ptr<btCollisionObject> obj;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> tiva;
  // Scaled dimensions for the analytic ray tests.
  btVector3 half{0.5f, 0.5f, 0.5f};
  float radius = 0.5f;
  float halfSegment = 0;  // capsule: half the distance between the cap centres
  int axis = 1;
  bool placed = true;  // moved by SetPose since the last capsule move (may overlap something)
  uint64_t changed = 1;  // stamp of the last change that can alter its overlaps
  btTransform xf = btTransform::getIdentity();  // world transform of the shape
  // Ray structures: a body that moved lately is a leaf of the moving tree; one that has
  // stood still for kStepsToSettle steps is in the flat tree of still bodies instead.
  btDbvtNode* movingLeaf = nullptr;
  int32_t movingIndex = -1;  // its place in the list of moving bodies' ray bounds
  bool settled = false;
  uint64_t lastMoveStep = 0;
};

// Past this many changed bodies in one trigger pass, a trigger that has not changed asks
// the broadphase for its candidates instead of testing the changed ones against its bounds.
constexpr size_t kChangedForFullQuery = 64;

// Ray bounds of a body: its shape's bounds widened by the same contact margin as the
// broadphase's, so the exact shape test alone decides what a ray hits.
constexpr float kRayBoundsMargin = 0.02f;

}  // namespace

// Bullet's default pools are sized for a dynamics world that keeps thousands of contact
// manifolds (about 4 MiB, taken up front). Here manifolds and collision algorithms only
// live for the length of a contact query, a few at a time; past the pool Bullet allocates
// from the heap, so the answers are the same whatever the size.
btDefaultCollisionConstructionInfo QueryPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 64;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
  return info;
}

struct CollisionWorld::Impl {
  btDefaultCollisionConfiguration config{QueryPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<Body> bodies{1};  // slot 0 unused
  std::vector<uint32_t> generations{0};  // per slot: bumped when its body is removed
  std::vector<uint32_t> freeSlots;
  uint32_t collide[32];
  size_t live = 0;
  int fixedLeaves = -1;
  uint64_t stamp = 1;  // advances with every change to a body
  // Pairs from the last trigger pass: pairs of bodies that have not changed since are
  // not tested again (most of a map stands still).
  uint64_t overlapStamp = 0;
  std::vector<std::pair<BodyId, BodyId>> lastOverlaps;
  // Ray casts: still bodies in a flat tree rebuilt when that set changes, moving ones in
  // a dynamic tree of their own (Bullet's, as in its broadphase).
  RayTree still;
  btDbvt moving;
  // The moving bodies' ray bounds in a list as well, axis by axis (mvMin[0] holds every
  // min x), with their slots: up to kFlatMoving of them, a ray tests four bodies at a time
  // with a few SSE operations, which is cheaper than walking the tree (a match moves a few
  // dozen bodies). The tree serves crowds, such as a map's bodies before they settle. The
  // arrays are padded to a multiple of four; past movingSlots.size() they hold nothing.
  static constexpr size_t kFlatMoving = 64;
  std::vector<float> mvMin[3], mvMax[3];
  std::vector<uint32_t> movingSlots;
  uint64_t steps = 0;
  size_t staleLeaves = 0;  // flat-tree leaves of bodies that have moved since its build
  mutable btAlignedObjectArray<const btDbvtNode*> rayStack;
  mutable std::vector<uint32_t> fanSlots;
  struct ChangedBody {
    uint32_t slot;
    btVector3 min, max;
  };
  std::vector<ChangedBody> changedScratch;  // the trigger pass's bodies that changed  // RayFanAll's candidates, kept for its buffer
  void Touch(Body& b) { b.changed = ++stamp; }

  static btDbvtVolume RayVolume(const Body& b) {
    btVector3 mn, mx, pad(kRayBoundsMargin, kRayBoundsMargin, kRayBoundsMargin);
    b.shape->getAabb(b.xf, mn, mx);
    return btDbvtVolume::FromMM(mn - pad, mx + pad);
  }
  // Keeps a body's place in the ray structures in step with its pose and membership: a
  // body that moves (or leaves the world) leaves the flat tree, whose leaf for it is then
  // skipped until the next rebuild.
  void SyncRays(Body& b, size_t slot) {
    if (b.settled) ++staleLeaves;
    b.settled = false;
    if (!b.inWorld) {
      LeaveMoving(b);
      return;
    }
    b.lastMoveStep = steps;
    btDbvtVolume v = RayVolume(b);
    if (b.movingLeaf) moving.update(b.movingLeaf, v, kRayBoundsMargin);
    else b.movingLeaf = moving.insert(v, reinterpret_cast<void*>(slot));
    if (b.movingIndex < 0) {
      b.movingIndex = static_cast<int32_t>(movingSlots.size());
      movingSlots.push_back(static_cast<uint32_t>(slot));
      const size_t padded = (movingSlots.size() + 3) & ~size_t(3);
      for (int i = 0; i < 3; ++i) mvMin[i].resize(padded, 0), mvMax[i].resize(padded, 0);
    }
    const size_t at = static_cast<size_t>(b.movingIndex);
    for (int i = 0; i < 3; ++i) mvMin[i][at] = v.Mins()[i], mvMax[i][at] = v.Maxs()[i];
  }
  // Takes a body out of the moving tree and list (the list's last entry fills its place).
  void LeaveMoving(Body& b) {
    if (b.movingLeaf) moving.remove(b.movingLeaf), b.movingLeaf = nullptr;
    if (b.movingIndex < 0) return;
    const size_t at = static_cast<size_t>(b.movingIndex), last = movingSlots.size() - 1;
    if (at != last) {
      movingSlots[at] = movingSlots[last];
      for (int i = 0; i < 3; ++i) mvMin[i][at] = mvMin[i][last], mvMax[i][at] = mvMax[i][last];
      bodies[movingSlots[at]].movingIndex = static_cast<int32_t>(at);
    }
    movingSlots.pop_back();
    b.movingIndex = -1;
  }
  size_t SlotOf(const Body& b) const { return static_cast<size_t>(&b - bodies.data()); }
  // The slots of every in-world body whose ray bounds touch the box [mn, mx], ascending,
  // each once.
  void BodiesInBox(const btVector3& mn, const btVector3& mx, std::vector<uint32_t>& slots) const;
  mutable std::vector<uint32_t> sweepSlots;
  bool sweepsThroughBroadphase = false;

  Impl() {
    for (auto& c : collide) c = 0xFFFFFFFFu;
    // Nothing here reads the broadphase's pair cache (queries walk its trees; sweeps,
    // contact tests and trigger passes ask it by bounds), so a body that moves does not
    // look for its new pairs at once: the step finds them all in one walk of the trees.
    // Only when pairs are found changes, never the trees themselves.
    broadphase.m_deferedcollide = true;
  }
  ~Impl() {
    for (auto& b : bodies)
      if (b.used && b.inWorld) world.removeCollisionObject(b.obj.get());
  }

  bool Live(BodyId id) const {
    uint32_t slot = slot_handle::Slot(id);
    return slot != 0 && slot < bodies.size() && bodies[slot].used && generations[slot] == slot_handle::Generation(id);
  }
  BodyId IdOfSlot(size_t slot) const { return slot_handle::Make(static_cast<uint32_t>(slot), generations[slot]); }
  Body& Get(BodyId id) {
    if (!Live(id)) throw std::out_of_range("collision body handle " + std::to_string(id) + " is not a live body");
    return bodies[slot_handle::Slot(id)];
  }
  const Body& Get(BodyId id) const { return const_cast<Impl*>(this)->Get(id); }

  static Body& FromObject(const Impl* w, const btCollisionObject* o) {
    return const_cast<Impl*>(w)->bodies[slot_handle::Slot(static_cast<BodyId>(o->getUserIndex()))];
  }

  void BuildShape(Body& b) {
    const ShapeDesc& d = b.desc;
    Vector3 s{std::fabs(b.scale.x), std::fabs(b.scale.y), std::fabs(b.scale.z)};
    b.tiva.reset();
    switch (d.type) {
      case ShapeType::Box: {
        Vector3 h = Vector3::Scale(d.size, s) * 0.5f;
        b.half = btVector3(std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f));
        auto box = std::make_unique<btBoxShape>(b.half);
        // Keep the margin small against thin walls so contacts stay exact.
        box->setMargin(std::min(0.04f, std::min(b.half.x(), std::min(b.half.y(), b.half.z())) * 0.5f));
        b.shape = std::move(box);
        break;
      }
      case ShapeType::Sphere:
        b.radius = std::max(d.radius * std::max(s.x, std::max(s.y, s.z)), 1e-4f);
        b.shape = std::make_unique<btSphereShape>(b.radius);
        break;
      case ShapeType::Capsule: {
        int ax = std::clamp(d.direction, 0, 2);
        float sa = s[ax], so = std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]);
        b.axis = ax;
        b.radius = std::max(d.radius * so, 1e-4f);
        float h = std::max(d.height * sa, 2 * b.radius);
        b.halfSegment = h * 0.5f - b.radius;
        if (ax == 0) b.shape = std::make_unique<btCapsuleShapeX>(b.radius, 2 * b.halfSegment);
        else if (ax == 2) b.shape = std::make_unique<btCapsuleShapeZ>(b.radius, 2 * b.halfSegment);
        else b.shape = std::make_unique<btCapsuleShape>(b.radius, 2 * b.halfSegment);
        break;
      }
      case ShapeType::Mesh: {
        static const MeshData kEmpty;
        const MeshData& m = d.mesh ? *d.mesh : kEmpty;
        if (m.indices.size() < 3 || m.vertices.empty()) {
          // An empty mesh still needs a shape: a point-sized box far from everything useful.
          b.shape = std::make_unique<btBoxShape>(btVector3(1e-4f, 1e-4f, 1e-4f));
          break;
        }
        btIndexedMesh im;
        im.m_numTriangles = static_cast<int>(m.indices.size() / 3);
        im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
        im.m_triangleIndexStride = 3 * sizeof(uint32_t);
        im.m_numVertices = static_cast<int>(m.vertices.size());
        im.m_vertexBase = reinterpret_cast<const unsigned char*>(m.vertices.data());
        im.m_vertexStride = sizeof(Vector3);
        im.m_indexType = PHY_INTEGER;
        im.m_vertexType = PHY_FLOAT;
        b.tiva = std::make_unique<btTriangleIndexVertexArray>();
        b.tiva->addIndexedMesh(im, PHY_INTEGER);
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(b.tiva.get(), true, true);
        if (s.x != 1 || s.y != 1 || s.z != 1) mesh->setLocalScaling(btVector3(s.x, s.y, s.z));
        b.shape = std::move(mesh);
        break;
      }
    }
    b.obj->setCollisionShape(b.shape.get());
  }

  void UpdateTransform(Body& b) {
    Touch(b);
    Vector3 c = b.pos + b.rot * Vector3::Scale(b.desc.center, b.scale);
    b.xf = btTransform(ToBasis(b.rot), ToBt(c));
    b.obj->setWorldTransform(b.xf);
    if (b.inWorld) world.updateSingleAabb(b.obj.get());
    SyncRays(b, SlotOf(b));
  }

  void SyncMembership(Body& b) {
    bool want = b.enabled;
    if (want && !b.inWorld) {
      world.addCollisionObject(b.obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      b.inWorld = true;
    } else if (!want && b.inWorld) {
      world.removeCollisionObject(b.obj.get());
      b.inWorld = false;
    }
    SyncRays(b, SlotOf(b));
  }

  // Ray in the shape's frame; t is the distance along the unit direction. A mesh is cast
  // over the query's whole length (`castDist`) whatever the limit, so its hit does not
  // depend on which shapes were tested before it.
  static bool RayBody(const Body& b, const btVector3& from, const btVector3& dir, float maxDist, float castDist,
                      float& t, btVector3& n) {
    const btMatrix3x3& R = b.xf.getBasis();
    btVector3 o = (from - b.xf.getOrigin()) * R;  // R^T (from - c)
    btVector3 d = dir * R;
    switch (b.desc.type) {
      case ShapeType::Box: {
        float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
          float h = b.half[i];
          if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h || o[i] > h) return false;
            continue;
          }
          float inv = 1.0f / d[i];
          float t1 = (-h - o[i]) * inv, t2 = (h - o[i]) * inv;
          if (t1 > t2) std::swap(t1, t2);
          if (t1 > tmin) {
            tmin = t1;
            axis = i;
          }
          tmax = std::min(tmax, t2);
          if (tmin > tmax) return false;
        }
        if (axis < 0 || tmin < 0 || tmin > maxDist) return false;  // starts inside, or too far
        btVector3 ln(0, 0, 0);
        ln[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        n = R * ln;
        t = tmin;
        return true;
      }
      case ShapeType::Sphere: {
        float r = b.radius;
        float bb = o.dot(d), c = o.dot(o) - r * r;
        if (c < 0) return false;
        float disc = bb * bb - c;
        if (disc < 0) return false;
        float t0 = -bb - std::sqrt(disc);
        if (t0 < 0 || t0 > maxDist) return false;
        n = R * ((o + d * t0) / r);
        t = t0;
        return true;
      }
      case ShapeType::Capsule: {
        int ax = b.axis;
        float r = b.radius, hs = b.halfSegment;
        btVector3 p(0, 0, 0);  // nearest point of the core segment
        p[ax] = std::clamp(o[ax], -hs, hs);
        if ((o - p).length2() < r * r) return false;
        float best = std::numeric_limits<float>::infinity();
        btVector3 bn;
        btVector3 op = o, dp = d;
        op[ax] = 0;
        dp[ax] = 0;
        float a = dp.length2();
        if (a > 1e-12f) {
          float hb = op.dot(dp), c = op.length2() - r * r;
          float disc = hb * hb - a * c;
          if (disc >= 0) {
            float t0 = (-hb - std::sqrt(disc)) / a;
            float y = o[ax] + t0 * d[ax];
            if (t0 >= 0 && y >= -hs && y <= hs) {
              best = t0;
              bn = (op + dp * t0) / r;
            }
          }
        }
        for (int sgn = -1; sgn <= 1; sgn += 2) {
          btVector3 cc(0, 0, 0);
          cc[ax] = sgn * hs;
          btVector3 m = o - cc;
          float hb = m.dot(d), c = m.length2() - r * r;
          float disc = hb * hb - c;
          if (disc < 0) continue;
          float t0 = -hb - std::sqrt(disc);
          if (t0 < 0 || t0 >= best) continue;
          btVector3 q = o + d * t0;
          if ((q[ax] - cc[ax]) * sgn < 0) continue;
          best = t0;
          bn = (q - cc) / r;
        }
        if (best > maxDist) return false;
        t = best;
        n = R * bn;
        return true;
      }
      case ShapeType::Mesh: {
        btVector3 to = from + dir * castDist;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        btTransform a(btMatrix3x3::getIdentity(), from), z(btMatrix3x3::getIdentity(), to);
        btCollisionWorld::rayTestSingle(a, z, b.obj.get(), b.shape.get(), b.xf, cb);
        if (!cb.hasHit() || cb.m_closestHitFraction * castDist > maxDist) return false;
        t = cb.m_closestHitFraction * castDist;
        n = cb.m_hitNormalWorld;
        return true;
      }
    }
    return false;
  }

  // One ray query: the filters, the exact shape test and the hits so far.
  struct RayQuery {
    const Impl* w;
    btVector3 from, dir, inv;
    unsigned signs[3];
    float maxDist;
    uint32_t mask;
    bool hitTriggers;
    BodyId ignore;
    std::vector<RayHit>* all = nullptr;
    RayHit best;
    bool found = false;

    void Test(size_t slot) {
      const Body& b = w->bodies[slot];
      BodyId id = w->IdOfSlot(slot);
      if (id == ignore || !(mask & (1u << b.layer)) || (b.trigger && !hitTriggers)) return;
      float t;
      btVector3 n;
      float limit = all ? maxDist : (found ? best.distance : maxDist);
      if (!RayBody(b, from, dir, limit, maxDist, t, n)) return;
      RayHit h{id, FromBt(from + dir * t), FromBt(n.normalized()), t};
      if (all) {
        all->push_back(h);
      } else if (!found || t < best.distance || (t == best.distance && id < best.body)) {
        // Equal distances go to the lower handle, whatever order the trees gave them in.
        best = h;
        found = true;
      }
    }
  };

  struct MovingLeaves : btDbvt::ICollide {
    RayQuery* q;
    void Process(const btDbvtNode* leaf) override { q->Test(reinterpret_cast<size_t>(leaf->data)); }
  };

  void Cast(RayQuery& q, const Vector3& origin, const Vector3& direction, float maxDistance) const {
    q.w = this;
    q.from = ToBt(origin);
    btVector3 d = ToBt(direction);
    d.normalize();
    q.dir = d;
    q.maxDist = maxDistance;
    float o[3], inv[3];
    for (int i = 0; i < 3; ++i) {
      q.inv[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[i];
      q.signs[i] = q.inv[i] < 0.0;
      o[i] = q.from[i];
      inv[i] = q.inv[i];
    }
    // Still bodies first: the map usually holds the nearest hit, which then bounds the
    // walk through the moving ones.
    float tmax = maxDistance;
    uint32_t lastSlot = 0;
    still.Cast(o, inv, tmax, [&](uint32_t slot, float& limit) {
      // Pieces of one long body are often visited one after the other: test it once.
      if (slot == lastSlot || !bodies[slot].settled) return;  // or it moved since the build
      lastSlot = slot;
      q.Test(slot);
      if (!q.all && q.found) limit = q.best.distance;
    });
    if (!moving.m_root) return;
    // The tree's test is strict at its far end; a little slack keeps a hit at exactly the
    // best distance (decided by handle) in.
    float lambda = q.all || !q.found ? maxDistance : std::min(maxDistance, q.best.distance + 1e-3f);
    if (movingSlots.size() <= kFlatMoving) {
      // Which moving bodies get the exact test, and in which order, changes nothing: the
      // nearest hit wins and equal distances go to the lower handle.
      // The slab test of RayTree, four bodies a register.
      const __m128 zero = _mm_setzero_ps();
      const __m128 ox = _mm_set1_ps(o[0]), oy = _mm_set1_ps(o[1]), oz = _mm_set1_ps(o[2]);
      const __m128 ix = _mm_set1_ps(inv[0]), iy = _mm_set1_ps(inv[1]), iz = _mm_set1_ps(inv[2]);
      const size_t count = movingSlots.size();
      for (size_t base = 0; base < count; base += 4) {
        auto axis = [&](int k, __m128 ok, __m128 ik, __m128& tn, __m128& tf) {
          const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&mvMin[k][base]), ok), ik);
          const __m128 t2 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&mvMax[k][base]), ok), ik);
          tn = _mm_max_ps(tn, _mm_min_ps(t1, t2));
          tf = _mm_min_ps(tf, _mm_max_ps(t1, t2));
        };
        __m128 tn = zero, tf = _mm_set1_ps(lambda);
        axis(0, ox, ix, tn, tf);
        axis(1, oy, iy, tn, tf);
        axis(2, oz, iz, tn, tf);
        unsigned mask = static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(tn, tf)));
        if (count - base < 4) mask &= (1u << (count - base)) - 1;
        while (mask) {
          const unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
          mask &= mask - 1;
          q.Test(movingSlots[base + i]);
          if (!q.all && q.found) lambda = std::min(maxDistance, q.best.distance + 1e-3f);
        }
      }
      return;
    }
    MovingLeaves leaves;
    leaves.q = &q;
    btVector3 zero(0, 0, 0);
    moving.rayTestInternal(moving.m_root, q.from, q.from + d * lambda, q.inv, q.signs, lambda, zero, zero, rayStack,
                           leaves);
  }
};

CollisionWorld::CollisionWorld() : impl_(std::make_unique<Impl>()) {}
CollisionWorld::~CollisionWorld() = default;

BodyId CollisionWorld::Add(const ShapeDesc& shape, int layer, bool trigger, void* user) {
  uint32_t slot;
  if (!impl_->freeSlots.empty()) {
    slot = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(impl_->bodies.size());
    if (slot > slot_handle::kMaxSlot) throw std::length_error("the collision world is full");
    impl_->bodies.emplace_back();
    impl_->generations.push_back(0);
  }
  BodyId id = impl_->IdOfSlot(slot);
  Body& b = impl_->bodies[slot];
  b = Body{};
  b.used = true;
  b.desc = shape;
  b.layer = std::clamp(layer, 0, 31);
  b.trigger = trigger;
  b.user = user;
  b.obj = std::make_unique<btCollisionObject>();
  b.obj->setUserIndex(static_cast<int>(id));
  b.obj->setCollisionFlags(b.obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  impl_->BuildShape(b);
  impl_->UpdateTransform(b);
  impl_->SyncMembership(b);
  ++impl_->live;
  return id;
}

void CollisionWorld::Remove(BodyId id) {
  if (!Valid(id)) return;
  uint32_t slot = slot_handle::Slot(id);
  Body& b = impl_->bodies[slot];
  if (b.inWorld) impl_->world.removeCollisionObject(b.obj.get()), b.inWorld = false;
  impl_->SyncRays(b, slot);
  b = Body{};
  ++impl_->stamp;  // its pairs end
  // Handles to the old body now fail Valid, even once the slot holds a new one.
  impl_->generations[slot] = slot_handle::NextGeneration(impl_->generations[slot]);
  impl_->freeSlots.push_back(slot);
  --impl_->live;
}

bool CollisionWorld::Valid(BodyId id) const { return impl_->Live(id); }

void CollisionWorld::SetPose(BodyId id, const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  Body& b = impl_->Get(id);
  bool rescale = !(b.scale == scale);
  b.pos = position;
  b.rot = rotation;
  b.scale = scale;
  if (rescale) impl_->BuildShape(b);
  b.placed = true;
  impl_->UpdateTransform(b);
}

void CollisionWorld::SetShape(BodyId id, const ShapeDesc& shape) {
  Body& b = impl_->Get(id);
  b.desc = shape;
  bool was = b.inWorld;
  if (was) impl_->world.removeCollisionObject(b.obj.get()), b.inWorld = false;
  impl_->BuildShape(b);
  impl_->UpdateTransform(b);
  impl_->SyncMembership(b);
}

void CollisionWorld::SetLayer(BodyId id, int layer) {
  Body& b = impl_->Get(id);
  b.layer = std::clamp(layer, 0, 31);
  impl_->Touch(b);
}
void CollisionWorld::SetTrigger(BodyId id, bool trigger) {
  Body& b = impl_->Get(id);
  b.trigger = trigger;
  impl_->Touch(b);
}
void CollisionWorld::SetEnabled(BodyId id, bool enabled) {
  Body& b = impl_->Get(id);
  b.enabled = enabled;
  impl_->SyncMembership(b);
  impl_->Touch(b);
  if (enabled) impl_->UpdateTransform(b);
}
bool CollisionWorld::enabled(BodyId id) const { return impl_->Get(id).enabled; }
bool CollisionWorld::trigger(BodyId id) const { return impl_->Get(id).trigger; }
int CollisionWorld::layer(BodyId id) const { return impl_->Get(id).layer; }
void* CollisionWorld::user(BodyId id) const { return impl_->Get(id).user; }
const ShapeDesc& CollisionWorld::shape(BodyId id) const { return impl_->Get(id).desc; }
Vector3 CollisionWorld::ShapeCenter(BodyId id) const { return FromBt(impl_->Get(id).xf.getOrigin()); }
Quaternion CollisionWorld::ShapeRotation(BodyId id) const { return impl_->Get(id).rot; }
Vector3 CollisionWorld::ShapeScale(BodyId id) const { return impl_->Get(id).scale; }
size_t CollisionWorld::bodyCount() const { return impl_->live; }
void CollisionWorld::SetSweepsThroughBroadphase(bool on) { impl_->sweepsThroughBroadphase = on; }

void CollisionWorld::Step() {
  impl_->broadphase.calculateOverlappingPairs(&impl_->dispatcher);
  // Bodies that stopped moving settle in the broadphase's fixed tree one by one, and
  // insertion order makes it deep: rebuild it top-down when its membership has grown or
  // shrunk by a batch since the last rebuild (a map settling after it loads). Characters
  // pausing and walking on move one leaf in and out at a time; rebuilding the whole map's
  // tree for each of them was a frame spike (about 0.5 ms with 20 characters), and the
  // broadphase's own incremental pass keeps those few insertions in shape.
  btDbvt& fixed = impl_->broadphase.m_sets[1];
  const int lastLeaves = std::max(impl_->fixedLeaves, 0);
  if (std::abs(fixed.m_leaves - lastLeaves) >= std::max(8, lastLeaves / 8) ||
      (impl_->fixedLeaves < 0 && fixed.m_leaves > 0)) {
    fixed.optimizeTopDown();
    impl_->fixedLeaves = fixed.m_leaves;
  }
  // Bodies that have stood still long enough move from the moving tree to the flat one in
  // batches: the flat tree is rebuilt when enough of them are ready (a map settles at once,
  // after it loads) or when too many of its leaves belong to bodies that moved since. One
  // character pausing stays in the moving tree, so rebuilds stay rare.
  Impl& w = *impl_;
  ++w.steps;
  size_t ready = 0, settled = 0;
  for (const Body& b : w.bodies) {
    if (!b.used || !b.inWorld) continue;
    if (b.settled) ++settled;
    else if (w.steps - b.lastMoveStep >= kStepsToSettle) ++ready;
  }
  const bool rebuild = (ready > 0 && (settled == 0 || ready >= std::max<size_t>(8, settled / 8))) ||
                       w.staleLeaves > std::max<size_t>(8, settled / 4);
  if (rebuild) {
    w.staleLeaves = 0;
    for (Body& b : w.bodies) {
      if (!b.used || !b.inWorld || b.settled || w.steps - b.lastMoveStep < kStepsToSettle) continue;
      w.LeaveMoving(b);
      b.settled = true;
    }
    std::vector<RayTree::Item> items;
    for (size_t i = 1; i < w.bodies.size(); ++i) {
      const Body& b = w.bodies[i];
      if (!b.used || !b.settled) continue;
      btDbvtVolume v = Impl::RayVolume(b);
      RayTree::Item it{{v.Mins().x(), v.Mins().y(), v.Mins().z()}, {v.Maxs().x(), v.Maxs().y(), v.Maxs().z()},
                       static_cast<uint32_t>(i)};
      items.push_back(it);
    }
    w.still.Build(std::move(items));
  }
  w.moving.optimizeIncremental(1);
}

void CollisionWorld::GetAabb(BodyId id, Vector3* mn, Vector3* mx) const {
  const Body& b = impl_->Get(id);
  btVector3 a, c;
  b.shape->getAabb(b.xf, a, c);
  *mn = FromBt(a);
  *mx = FromBt(c);
}

void CollisionWorld::SetLayerCollision(int a, int b, bool c) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  impl_->overlapStamp = 0;  // every pair is tested again
  if (c) {
    impl_->collide[a] |= 1u << b;
    impl_->collide[b] |= 1u << a;
  } else {
    impl_->collide[a] &= ~(1u << b);
    impl_->collide[b] &= ~(1u << a);
  }
}
bool CollisionWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->collide[a] >> b) & 1u;
}

bool CollisionWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                             bool hitTriggers, RayHit* out, BodyId ignore) const {
  if (!(maxDistance > 0) || direction.sqrMagnitude() < 1e-12f) return false;
  Impl::RayQuery q;
  q.mask = layerMask;
  q.hitTriggers = hitTriggers;
  q.ignore = ignore;
  impl_->Cast(q, origin, direction, maxDistance);
  if (q.found && out) *out = q.best;
  return q.found;
}

size_t CollisionWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  uint32_t layerMask, bool hitTriggers, std::vector<RayHit>& out,
                                  BodyId ignore) const {
  out.clear();
  if (!(maxDistance > 0) || direction.sqrMagnitude() < 1e-12f) return 0;
  Impl::RayQuery q;
  q.mask = layerMask;
  q.hitTriggers = hitTriggers;
  q.ignore = ignore;
  q.all = &out;
  impl_->Cast(q, origin, direction, maxDistance);
  std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.body < b.body;
  });
  // A long body is met through each of its pieces the ray crosses; its hits are equal.
  out.erase(std::unique(out.begin(), out.end(),
                        [](const RayHit& a, const RayHit& b) { return a.body == b.body && a.distance == b.distance; }),
            out.end());
  return out.size();
}

namespace {
struct LeafCollect : btDbvt::ICollide {
  std::vector<uint32_t>* out;
  void Process(const btDbvtNode* leaf) override {
    out->push_back(static_cast<uint32_t>(reinterpret_cast<size_t>(leaf->data)));
  }
};
}  // namespace

void CollisionWorld::Impl::BodiesInBox(const btVector3& mn, const btVector3& mx, std::vector<uint32_t>& slots) const {
  slots.clear();
  const float bmin[3] = {mn.x(), mn.y(), mn.z()}, bmax[3] = {mx.x(), mx.y(), mx.z()};
  still.Overlap(bmin, bmax, [&](uint32_t slot) {
    if (bodies[slot].settled) slots.push_back(slot);  // else it moved since the build
  });
  if (movingSlots.size() <= kFlatMoving) {
    for (size_t i = 0; i < movingSlots.size(); ++i) {
      bool touches = true;
      for (int k = 0; k < 3; ++k) touches &= mvMin[k][i] <= bmax[k] && mvMax[k][i] >= bmin[k];
      if (touches) slots.push_back(movingSlots[i]);
    }
  } else if (moving.m_root) {
    LeafCollect leaves;
    leaves.out = &slots;
    moving.collideTV(moving.m_root, btDbvtVolume::FromMM(mn, mx), leaves);
  }
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());  // pieces of one long body
}

size_t CollisionWorld::RayFanAll(const Vector3& origin, const Vector3* directions, size_t count, float maxDistance,
                                 uint32_t layerMask, bool hitTriggers, std::vector<BodyId>& out, BodyId ignore,
                                 uint64_t* raysHit) const {
  out.clear();
  if (raysHit) *raysHit = 0;
  if (!(maxDistance > 0)) return 0;
  const Impl& w = *impl_;
  // The rays as RaycastAll casts them (unit directions), and the box round all of them.
  btVector3 dirs[64];
  std::vector<btVector3> many;
  btVector3* d = dirs;
  if (count > 64) many.resize(count), d = many.data();
  size_t n = 0;
  const btVector3 from = ToBt(origin);
  btVector3 mn = from, mx = from;
  uint8_t rayOf[64];  // the caller's index of each cast ray, for raysHit
  for (size_t i = 0; i < count; ++i) {
    if (directions[i].sqrMagnitude() < 1e-12f) continue;
    btVector3 u = ToBt(directions[i]);
    u.normalize();
    if (n < 64) rayOf[n] = static_cast<uint8_t>(std::min<size_t>(i, 255));
    d[n++] = u;
    const btVector3 end = from + u * maxDistance;
    mn.setMin(end);
    mx.setMax(end);
  }
  if (n == 0) return 0;
  // Every body a ray hits has its ray bounds (the shape's, plus a margin) across the ray's
  // segment, so inside this box; the slack covers rounding at the segments' ends.
  const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
  mn -= slack;
  mx += slack;
  std::vector<uint32_t>& slots = w.fanSlots;
  w.BodiesInBox(mn, mx, slots);
  // 1 / direction per ray, as the trees' walks take it, in SSE registers for their slab test.
  struct Lanes {
    __m128 v;
  };
  Lanes invs[64];
  std::vector<Lanes> manyInv;
  Lanes* inv = invs;
  if (n > 64) manyInv.resize(n), inv = manyInv.data();
  for (size_t i = 0; i < n; ++i) {
    float v[3];
    for (int k = 0; k < 3; ++k) v[k] = d[i][k] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[i][k];
    inv[i].v = _mm_setr_ps(v[0], v[1], v[2], 0);
  }
  const __m128 o4 = _mm_setr_ps(from.x(), from.y(), from.z(), 0);
  for (uint32_t slot : slots) {
    const Body& b = w.bodies[slot];
    const BodyId id = w.IdOfSlot(slot);
    if (id == ignore || !(layerMask & (1u << b.layer)) || (b.trigger && !hitTriggers)) continue;
    // A ray that misses the body's ray bounds misses the body: the walk of a tree would
    // not have reached it either.
    const btDbvtVolume v = Impl::RayVolume(b);
    const float vmin[4] = {v.Mins().x(), v.Mins().y(), v.Mins().z(), 0};
    const float vmax[4] = {v.Maxs().x(), v.Maxs().y(), v.Maxs().z(), 0};
    float t, enter;
    btVector3 normal;
    bool hit = false;
    for (size_t i = 0; i < n; ++i) {
      // Once the body is found, only rays still without a hit need its test.
      const bool wanted = raysHit && i < 64 && rayOf[i] < 64 && !((*raysHit >> rayOf[i]) & 1u);
      if (hit && !wanted) continue;
      if (!RayTree::SlabEnter(vmin, vmax, o4, inv[i].v, maxDistance, enter) ||
          !Impl::RayBody(b, from, d[i], maxDistance, maxDistance, t, normal))
        continue;
      if (!hit) out.push_back(id);
      hit = true;
      if (wanted) *raysHit |= uint64_t(1) << rayOf[i];
      if (!raysHit) break;
    }
  }
  std::sort(out.begin(), out.end());
  return out.size();
}

namespace {
struct AnyContact : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= 0) hit = true;
    return 0;
  }
};
struct AabbCollect : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>* out;
  bool process(const btBroadphaseProxy* p) override {
    out->push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
    return true;
  }
};
}  // namespace

namespace {
// True when b's bounds lie wholly inside box a: then the shapes overlap for sure (a
// character well inside a room volume), without a contact test.
bool InsideBox(const Body& a, const Body& b) {
  if (a.desc.type != ShapeType::Box) return false;
  btVector3 mn, mx;
  b.shape->getAabb(b.xf, mn, mx);
  const btMatrix3x3& R = a.xf.getBasis();
  for (int i = 0; i < 8; ++i) {
    btVector3 p((i & 1) ? mx.x() : mn.x(), (i & 2) ? mx.y() : mn.y(), (i & 4) ? mx.z() : mn.z());
    btVector3 l = (p - a.xf.getOrigin()) * R;
    if (std::fabs(l.x()) > a.half.x() || std::fabs(l.y()) > a.half.y() || std::fabs(l.z()) > a.half.z()) return false;
  }
  return true;
}
}  // namespace

bool CollisionWorld::Overlap(BodyId a, BodyId b) const {
  Body& A = impl_->Get(a);
  Body& B = impl_->Get(b);
  if (InsideBox(A, B) || InsideBox(B, A)) return true;
  if (A.desc.type == ShapeType::Mesh && B.desc.type == ShapeType::Mesh) return false;
  AnyContact cb;
  impl_->world.contactPairTest(A.obj.get(), B.obj.get(), cb);
  return cb.hit;
}

void CollisionWorld::ComputeTriggerOverlaps(std::vector<std::pair<BodyId, BodyId>>& out) const {
  out.clear();
  Impl& w = *impl_;
  const uint64_t since = w.overlapStamp;
  if (since == w.stamp) {  // nothing changed since the last pass
    out = w.lastOverlaps;
    return;
  }
  const auto& last = w.lastOverlaps;
  // The solid bodies that changed since the last pass, with their broadphase bounds: a
  // trigger that has not changed meets only these anew (a map's rooms while characters walk).
  auto& changed = w.changedScratch;
  changed.clear();
  for (size_t i = 1; i < w.bodies.size(); ++i) {
    const Body& b = w.bodies[i];
    if (!b.used || b.trigger || !b.inWorld || b.changed <= since) continue;
    const btBroadphaseProxy* p = b.obj->getBroadphaseHandle();
    changed.push_back({static_cast<uint32_t>(i), p->m_aabbMin, p->m_aabbMax});
  }
  std::vector<const btCollisionObject*> cands;
  for (size_t i = 1; i < w.bodies.size(); ++i) {
    const Body& t = w.bodies[i];
    if (!t.used || !t.trigger || !t.inWorld) continue;
    const BodyId tid = w.IdOfSlot(i);
    btVector3 mn, mx;
    t.shape->getAabb(t.xf, mn, mx);
    if (t.changed <= since && changed.size() <= kChangedForFullQuery) {
      // Pairs with bodies that have not changed either stand as they were...
      auto from = std::lower_bound(last.begin(), last.end(), std::make_pair(tid, BodyId(0)));
      for (auto it = from; it != last.end() && it->first == tid; ++it) {
        const uint32_t slot = slot_handle::Slot(it->second);
        const Body& b = w.bodies[slot];
        if (w.Live(it->second) && b.inWorld && b.changed <= since) out.push_back(*it);
      }
      // ...and those that changed are tested where the bounds meet.
      for (const Impl::ChangedBody& c : changed) {
        if (c.slot == i) continue;
        if (c.min.x() > mx.x() || c.max.x() < mn.x() || c.min.y() > mx.y() || c.max.y() < mn.y() ||
            c.min.z() > mx.z() || c.max.z() < mn.z())
          continue;
        const Body& b = w.bodies[c.slot];
        if (!LayersCollide(t.layer, b.layer)) continue;
        std::pair<BodyId, BodyId> pair(tid, w.IdOfSlot(c.slot));
        if (Overlap(pair.first, pair.second)) out.push_back(pair);
      }
      continue;
    }
    cands.clear();
    AabbCollect cb;
    cb.out = &cands;
    w.broadphase.aabbTest(mn, mx, cb);
    for (const btCollisionObject* o : cands) {
      BodyId oid = static_cast<BodyId>(o->getUserIndex());
      if (slot_handle::Slot(oid) == i) continue;
      const Body& b = w.bodies[slot_handle::Slot(oid)];
      if (b.trigger || !LayersCollide(t.layer, b.layer)) continue;
      std::pair<BodyId, BodyId> pair(tid, oid);
      bool overlap = t.changed <= since && b.changed <= since ? std::binary_search(last.begin(), last.end(), pair)
                                                              : Overlap(pair.first, pair.second);
      if (overlap) out.push_back(pair);
    }
  }
  std::sort(out.begin(), out.end());
  w.lastOverlaps = out;
  w.overlapStamp = w.stamp;
}

namespace {
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  const CollisionWorld::Impl* w;
  const btCollisionObject* self;
  int layer;
  btVector3 dir;
  SweepCallback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
  bool needsCollision(btBroadphaseProxy* p) const override;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) >= -1e-5f) return 1;  // moving away from (or along) that surface
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  const CollisionWorld::Impl* w;
  const btCollisionObject* self;
  int layer;
  btVector3 push{0, 0, 0};
  bool needsCollision(btBroadphaseProxy* p) const override;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    if (d >= 0) return 0;
    // The normal on B points from B towards A.
    btVector3 n = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    btVector3 p = n * -d;
    for (int i = 0; i < 3; ++i)
      if (std::fabs(p[i]) > std::fabs(push[i])) push[i] = p[i];
    return 0;
  }
};
}  // namespace

bool SweepCallback::needsCollision(btBroadphaseProxy* p) const {
  auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  if (o == self) return false;
  const Body& b = CollisionWorld::Impl::FromObject(w, o);
  return !b.trigger && ((w->collide[layer] >> b.layer) & 1u);
}
bool PenetrationCallback::needsCollision(btBroadphaseProxy* p) const {
  auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  if (o == self) return false;
  const Body& b = CollisionWorld::Impl::FromObject(w, o);
  return !b.trigger && ((w->collide[layer] >> b.layer) & 1u);
}

namespace {
// The capsule sweep of MoveCapsule without the broadphase's walk: the candidates come from
// the ray structures (every body whose ray bounds touch the box round the capsule's start
// and end), each is swept on its own with a fresh callback, and the nearest accepted hit
// is the answer. That is the broadphase's answer too: each body's time of impact does not
// depend on the others, the broadphase keeps the first of the hits it meets that is nearer
// than all before it, and a body can only be hit where its bounds (which the ray bounds
// hold) touch the capsule's. The order the broadphase meets them in decides only between
// equal fractions, so when two bodies share the nearest one, or a triangle mesh is among
// the candidates (its triangles compare their hits with <=), this answers false and the
// caller asks the broadphase.
bool SweepWithoutBroadphase(const CollisionWorld::Impl& w, const btConvexShape* shape, const btTransform& from,
                            const btTransform& to, SweepCallback& cb) {
  btVector3 mn, mx, emn, emx;
  shape->getAabb(from, mn, mx);
  shape->getAabb(to, emn, emx);
  mn.setMin(emn);
  mx.setMax(emx);
  const btVector3 slack(0.01f, 0.01f, 0.01f);
  std::vector<uint32_t>& slots = w.sweepSlots;
  w.BodiesInBox(mn - slack, mx + slack, slots);
  const btCollisionObject* best = nullptr;
  btScalar bestFraction = 1;
  btVector3 bestNormal, bestPoint;
  int atBest = 0;
  for (uint32_t slot : slots) {
    btCollisionObject* o = w.bodies[slot].obj.get();
    if (!cb.needsCollision(o->getBroadphaseHandle())) continue;
    if (w.bodies[slot].desc.type == ShapeType::Mesh) return false;
    SweepCallback one(cb.m_convexFromWorld, cb.m_convexToWorld);
    one.w = cb.w;
    one.self = cb.self;
    one.layer = cb.layer;
    one.dir = cb.dir;
    btCollisionWorld::objectQuerySingle(shape, from, to, o, o->getCollisionShape(), o->getWorldTransform(), one, 0);
    if (!one.hasHit()) continue;
    if (!best || one.m_closestHitFraction < bestFraction) {
      best = one.m_hitCollisionObject;
      bestFraction = one.m_closestHitFraction;
      bestNormal = one.m_hitNormalWorld;
      bestPoint = one.m_hitPointWorld;
      atBest = 1;
    } else if (one.m_closestHitFraction == bestFraction) {
      ++atBest;
    }
  }
  if (atBest > 1) return false;
  if (best) {
    cb.m_hitCollisionObject = best;
    cb.m_closestHitFraction = bestFraction;
    cb.m_hitNormalWorld = bestNormal;
    cb.m_hitPointWorld = bestPoint;
  }
  return true;
}
}  // namespace

CapsuleMoveResult CollisionWorld::MoveCapsule(BodyId id, const Vector3& motion, float skin, float slopeLimitDeg) {
  Body& b = impl_->Get(id);
  CapsuleMoveResult res;
  if (b.desc.type != ShapeType::Capsule) throw std::invalid_argument("MoveCapsule on a body that is not a capsule");
  auto* shape = static_cast<btConvexShape*>(b.shape.get());
  btVector3 pos = b.xf.getOrigin();
  const btMatrix3x3 basis = b.xf.getBasis();
  const bool wasIn = b.inWorld;  // a disabled capsule still moves, but meets nothing

  // After a teleport, first leave anything it put us into, in a few passes. Sweeps keep
  // a skin of distance otherwise, so this is only needed after SetPose.
  if (wasIn && b.placed) {
    for (int pass = 0; pass < 3; ++pass) {
      PenetrationCallback pc;
      pc.w = impl_.get();
      pc.self = b.obj.get();
      pc.layer = b.layer;
      b.obj->setWorldTransform(btTransform(basis, pos));
      impl_->world.contactTest(b.obj.get(), pc);
      if (pc.push.length2() < 1e-10f) break;
      pos += pc.push * 1.001f;
    }
  }

  float cosSlope = std::cos(slopeLimitDeg * 3.14159265f / 180.0f);
  btVector3 remaining = ToBt(motion);
  const btVector3 original = remaining;
  for (int iter = 0; iter < 5 && wasIn; ++iter) {
    float len = remaining.length();
    if (len < 1e-6f) break;
    btVector3 dir = remaining / len;
    SweepCallback cb(pos, pos + remaining);
    cb.w = impl_.get();
    cb.self = b.obj.get();
    cb.layer = b.layer;
    cb.dir = dir;
    const btTransform sweepFrom(basis, pos), sweepTo(basis, pos + remaining);
    if (impl_->sweepsThroughBroadphase || !SweepWithoutBroadphase(*impl_, shape, sweepFrom, sweepTo, cb))
      impl_->world.convexSweepTest(shape, sweepFrom, sweepTo, cb, 0);
    if (!cb.hasHit()) {
      pos += remaining;
      remaining.setZero();
      break;
    }
    float f = cb.m_closestHitFraction;
    btVector3 n = cb.m_hitNormalWorld.normalized();
    pos += remaining * f + n * skin;
    // Where on the capsule it touched: lower cap, upper cap or the side.
    float rel = (cb.m_hitPointWorld - pos).dot(basis.getColumn(b.axis));
    uint8_t flag = rel < -b.halfSegment ? kCollidedBelow : (rel > b.halfSegment ? kCollidedAbove : kCollidedSides);
    res.flags |= flag;
    const auto* other = cb.m_hitCollisionObject;
    res.hits.push_back(CapsuleHit{static_cast<BodyId>(other->getUserIndex()), FromBt(cb.m_hitPointWorld), FromBt(n),
                                  FromBt(dir), len});
    btVector3 rest = remaining * (1 - f);
    btVector3 slideNormal = n;
    if (flag == kCollidedBelow && n.y() < cosSlope && rest.y() >= 0) {
      // Too steep to walk up: treat it as a wall.
      slideNormal.setY(0);
      if (slideNormal.length2() > 1e-8f) slideNormal.normalize();
      else slideNormal = n;
    }
    remaining = rest - slideNormal * rest.dot(slideNormal);
    if (remaining.dot(original) <= 0) break;  // would turn back into a corner
  }
  if (!wasIn) pos += remaining;
  // Store the new pose: the body's position is the capsule centre minus its offset.
  Vector3 c = FromBt(pos);
  b.pos = c - b.rot * Vector3::Scale(b.desc.center, b.scale);
  b.placed = false;
  impl_->UpdateTransform(b);
  res.position = c;
  return res;
}

}  // namespace eng::phys
