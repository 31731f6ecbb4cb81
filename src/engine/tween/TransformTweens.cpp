// Transform tweens of the tween manager. Each is linked to its transform, so destroying
// the object ends the tween without it touching freed memory.
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace eng {
namespace {

// Registers the tween with the manager, then ties it to the transform's lifetime token. The
// getters and setters below hold a bare Transform pointer, so each tween made from them has to
// come through here.
Tween Linked(TweenManager& tm, Transform* t, std::shared_ptr<detail::TweenCore> core, float duration) {
  Tween tw = tm.Add(std::move(core), duration);
  if (t) tw.SetLink(t->LifetimeToken());
  return tw;
}

// T has to be spelled out by the caller, because it cannot be deduced from a lambda. The lambdas
// then turn into the getter and setter types that ValueTweener takes.
template <class T>
std::shared_ptr<detail::TweenCore> Make(std::function<T()> g, std::function<void(const T&)> s, T end) {
  return std::make_shared<detail::ValueTweener<T>>(std::move(g), std::move(s), end);
}

// An inert tween for a null transform, so chained calls stay harmless.
Tween Dead(TweenManager& tm) {
  // A zero-length tween with an empty setter, killed before it is returned: the caller still gets
  // a Tween to chain on, and no transform is involved.
  Tween tw = tm.Value(0, 0, 0, [](float) {});
  tw.Kill();
  return tw;
}

}  // namespace

// Drives the world position as a whole vector. The start is not passed in; the tween gets it
// through the getter, so only the end is given here. The null test comes first because both
// lambdas would dereference t.
Tween TweenManager::Move(Transform* t, Vector3 end, float duration) {
  if (!t) return Dead(*this);
  return Linked(*this, t,
                         Make<Vector3>([t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, end),
                         duration);
}
Tween TweenManager::MoveX(Transform* t, float end, float duration) {
  if (!t) return Dead(*this);
  return Linked(*this, t, Make<float>([t] { return t->position().x; },
                                              [t](const float& v) {
                                                // The position is read afresh on every step and only
                                                // x is replaced, so a MoveY or other code can change
                                                // y and z meanwhile. If x is halfway from 0 to 10
                                                // while y has reached 2, this writes (5, 2, z).
                                                Vector3 p = t->position();
                                                p.x = v;
                                                t->SetPosition(p);
                                              },
                                              end),
                       duration);
}
// Moves along the world's y axis, whatever the parent's rotation; x and z keep the values they
// have at each step.
Tween TweenManager::MoveY(Transform* t, float end, float duration) {
  if (!t) return Dead(*this);
  return Linked(*this, t, Make<float>([t] { return t->position().y; },
                                              [t](const float& v) {
                                                Vector3 p = t->position();
                                                p.y = v;
                                                t->SetPosition(p);
                                              },
                                              end),
                       duration);
}
// World z alone. Together with MoveX and MoveY it gives each axis its own duration and ease, which
// a single Move cannot do.
Tween TweenManager::MoveZ(Transform* t, float end, float duration) {
  if (!t) return Dead(*this);
  return Linked(*this, t, Make<float>([t] { return t->position().z; },
                                              [t](const float& v) {
                                                Vector3 p = t->position();
                                                p.z = v;
                                                t->SetPosition(p);
                                              },
                                              end),
                       duration);
}
// Works relative to the parent, so a child keeps moving along with its parent during the tween,
// whereas Move steers it to a fixed point in the world.
Tween TweenManager::LocalMove(Transform* t, Vector3 end, float duration) {
  if (!t) return Dead(*this);
  return Linked(
      *this, t,
      Make<Vector3>([t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, end),
      duration);
}
// The x here is the parent's axis: under a parent turned sideways the object travels along that
// turned direction. The end value is a local coordinate too.
Tween TweenManager::LocalMoveX(Transform* t, float end, float duration) {
  if (!t) return Dead(*this);
  return Linked(*this, t, Make<float>([t] { return t->localPosition().x; },
                                              [t](const float& v) {
                                                Vector3 p = t->localPosition();
                                                p.x = v;
                                                t->SetLocalPosition(p);
                                              },
                                              end),
                       duration);
}
Tween TweenManager::LocalMoveY(Transform* t, float end, float duration) {
  if (!t) return Dead(*this);
  return Linked(*this, t, Make<float>([t] { return t->localPosition().y; },
                                              [t](const float& v) {
                                                // Starting from the current local position keeps the
                                                // x and z that other tweens have written since the
                                                // last step.
                                                Vector3 p = t->localPosition();
                                                p.y = v;
                                                t->SetLocalPosition(p);
                                              },
                                              end),
                       duration);
}
// Getter and setter must both use local space; mixing in the world position would make the object
// jump under a parent that is not at the origin.
Tween TweenManager::LocalMoveZ(Transform* t, float end, float duration) {
  if (!t) return Dead(*this);
  return Linked(*this, t, Make<float>([t] { return t->localPosition().z; },
                                              [t](const float& v) {
                                                Vector3 p = t->localPosition();
                                                p.z = v;
                                                t->SetLocalPosition(p);
                                              },
                                              end),
                       duration);
}
// Tweens all three local scale components together. Two of these on one transform at once would
// overwrite each other, and the one stepped last would show.
Tween TweenManager::Scale(Transform* t, Vector3 end, float duration) {
  if (!t) return Dead(*this);
  return Linked(
      *this, t, Make<Vector3>([t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, end),
      duration);
}

// The mode decides what is interpolated, and so which way and how far the object turns. In the
// first two modes euler is the final orientation in world space; in the axis modes it is an amount
// to turn by.
Tween TweenManager::Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
  if (!t) return Dead(*this);
  switch (mode) {
    case RotateMode::Shortest:
      // The target becomes an orientation, which cannot count full turns: 370 degrees about y ends
      // up the same as 10.
      return Linked(*this, t,
                                Make<Quaternion>([t] { return t->rotation(); },
                                                 [t](const Quaternion& q) { t->SetRotation(q); },
                                                 Quaternion::Euler(euler)),
                                duration);
    case RotateMode::Beyond360:
      // Interpolates the three angles as plain numbers and builds a rotation at each step, so
      // whole turns are kept: going from 0 to 720 about y passes 360 halfway and spins twice.
      return Linked(*this, t,
                             Make<Vector3>([t] { return t->eulerAngles(); },
                                           [t](const Vector3& e) { t->SetRotation(Quaternion::Euler(e)); }, euler),
                             duration);
    case RotateMode::LocalAxisAdd:
    // Both modes share one tweener; the last argument tells it whether the turn is about the
    // world's axes or the object's own.
    case RotateMode::WorldAxisAdd:
      return Linked(*this, t,
                                std::make_shared<detail::RotateAddTweener>(
                                    [t] { return t->rotation(); }, [t](const Quaternion& q) { t->SetRotation(q); },
                                    euler, mode == RotateMode::WorldAxisAdd),
                                duration);
  }
  // Only a mode value outside the enum gets here, and it yields the same inert tween as a null
  // transform.
  return Dead(*this);
}

// The counterpart of Rotate for rotation relative to the parent. With the parent turned 90 degrees
// about y, a target of 90 about y ends at 180 in the world.
Tween TweenManager::LocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
  if (!t) return Dead(*this);
  switch (mode) {
    case RotateMode::Shortest:
      return Linked(*this, t,
                                Make<Quaternion>([t] { return t->localRotation(); },
                                                 [t](const Quaternion& q) { t->SetLocalRotation(q); },
                                                 Quaternion::Euler(euler)),
                                duration);
    case RotateMode::Beyond360:
      // Start angles come from the local Euler angles, matching the setter, so the first step
      // carries on from the current pose.
      return Linked(*this, t,
                             Make<Vector3>([t] { return t->localEulerAngles(); },
                                           [t](const Vector3& e) { t->SetLocalRotation(Quaternion::Euler(e)); },
                                           euler),
                             duration);
    // Here euler is an amount to add and not a target, so the tween can read and write the world
    // rotation through Rotate.
    case RotateMode::LocalAxisAdd:
    case RotateMode::WorldAxisAdd:
      return Rotate(t, euler, duration, mode);  // a turn by an amount is the same in either space
  }
  return Dead(*this);
}

}  // namespace eng
