#pragma once
// An upright capsule moved by Move(motion): it slides along walls and floors, reports
// which parts of it touched something (sides / above / below) and raises
// OnControllerColliderHit on the behaviours of its object for every collider it met.
// It is a collider itself (rays and triggers see it). A disabled controller ignores Move.
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionWorld.h"

namespace eng {

enum CollisionFlagBits : uint8_t {
  kCollisionNone = 0,
  kCollisionSides = 1,
  kCollisionAbove = 2,
  kCollisionBelow = 4,
};

class CharacterController : public Collider {
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }
  void set_radius(float r);
  void set_height(float h);
  float slopeLimit = 45;      // degrees
  float stepOffset = 0.3f;    // kept for authored data; steps are climbed by sliding
  float skinWidth = 0.01f;
  float minMoveDistance = 0;

  // Moves by `motion` (world units, not a velocity) and moves the object with it.
  uint8_t Move(const Vector3& motion);
  // Move(speed * deltaTime) with gravity left to the caller's own vertical speed.
  bool SimpleMove(const Vector3& speed);
  uint8_t collisionFlags() const { return flags_; }
  bool isGrounded() const { return (flags_ & kCollisionBelow) != 0; }
  // The controller's velocity over its last move.
  Vector3 velocity() const { return velocity_; }

  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 protected:
  void FillShape(ShapeFill& out) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  uint8_t flags_ = 0;
  Vector3 velocity_{0, 0, 0};
};

}  // namespace eng
