/*
 * Moves a capsule through the collision world and carries the result back to the object's
 * transform, the contact flags and the velocity. Move does all of this: SimpleMove goes through
 * it, and isGrounded reads the flags it last stored.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace eng {

void CharacterController::set_radius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CharacterController::set_height(float h) {
  height_ = h;
  ShapeChanged();
}

void CharacterController::FillShape(ShapeFill& out) const {
  out.type = 2;
  out.center = center_;
  out.radius = radius_;
  // A capsule is at least as tall as its two round ends: height 0.5 with radius 0.5 becomes 1, a
  // sphere.
  out.height = std::max(height_, 2 * radius_);
  out.direction = 1;
}

void CharacterController::Deserialize(const JsonNode& f, LoadContext& ctx) {
  Collider::Deserialize(f, ctx);
  isTrigger_ = false;  // a controller always blocks
  radius_ = f.GetFloat("radius", 0.5f);
  height_ = f.GetFloat("height", 2.0f);
  slopeLimit = f.GetFloat("slopeLimit", 45.0f);
  stepOffset = f.GetFloat("stepOffset", 0.3f);
  skinWidth = f.GetFloat("skinWidth", 0.01f);
  minMoveDistance = f.GetFloat("minMoveDistance", 0.0f);
}

uint8_t CharacterController::Move(const Vector3& motion) {
  Physics* p = physics();
  if (!p || !body_ || !isActiveAndEnabled()) return kCollisionNone;
  // A skipped move keeps the earlier flags and velocity, so a grounded controller stays grounded.
  if (motion.magnitude() < minMoveDistance) return flags_;
  p->SyncCollider(this);
  Transform* t = transform();
  Vector3 before = t->position();
  auto res = p->collisionWorld().MoveCapsule(body_, motion, skinWidth, slopeLimit);
  // The body sits at the capsule's centre: with center_ (0, 1, 0), scale 2 and the body at y 3,
  // the object goes to y 1.
  Vector3 offset = Vector3::Scale(center_, t->lossyScale());
  Vector3 after = res.position - offset;
  t->SetPosition(after);
  syncedVersion = t->version();  // the body is already there
  flags_ = res.flags;
  float dt = world().time().deltaTime;
  // Measured from the distance really covered, so a fully blocked move gives zero, as does a frame
  // without time.
  velocity_ = dt > 0 ? (after - before) / dt : Vector3::zero();
  if (!res.hits.empty()) {
    Ref<CharacterController> self(this);
    for (const auto& h : res.hits) {
      ControllerColliderHit hit{this, p->ColliderOf(h.body), h.point, h.normal, h.moveDirection, h.moveLength};
      if (!hit.collider) continue;
      for (Behaviour* b : gameObject()->GetComponents<Behaviour>()) {
        if (!b->isActiveAndEnabled()) continue;
        world().Guard(b, "OnControllerColliderHit", [&] { b->OnControllerColliderHit(hit); });
        // A callback may destroy this controller; from then on no member may be touched, so the
        // local result is returned.
        if (!self.get()) return res.flags;
      }
    }
  }
  return res.flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
  Move(Vector3{speed.x, 0, speed.z} * world().time().deltaTime);
  return isGrounded();
}

}  // namespace eng
