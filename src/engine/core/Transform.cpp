/*
 * Stores local poses and derives world poses from them on demand. A write changes the local value,
 * then marks the transform and its descendants dirty under a fresh version; the next world-space
 * read rebuilds the cache, going up through the parents as far as needed. World-space setters
 * first convert into the parent's space and end in the same marking. TransformBatch puts the
 * marking off until Commit, so many writes share one version.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {
namespace {
// Shared by all transforms. They start at version 1 as well, so the first change gets 2: fetch_add
// returns the old value, hence the + 1 at its callers.
std::atomic<uint64_t> gVersion{1};
}

Transform::~Transform() = default;

namespace {
// The walk's stack, kept between calls; a walk started from inside another (a change
// handler moving a transform) uses one of its own.
thread_local std::vector<Transform*> tMarkStack;
thread_local bool tMarking = false;
}  // namespace

void Transform::MarkDirty() { MarkDirtyAs(gVersion.fetch_add(1) + 1); }

void Transform::MarkDirtyAs(uint64_t v) {
  if (version_ == v) return;
  if (children_.empty()) {
    dirty_ = true;
    version_ = v;
    OnTransformChanged();
    return;
  }
  // Iterative walk: deep hierarchies must not overflow the stack.
  std::vector<Transform*> own;
  // Remembered so that the end of a nested walk leaves the flag set for the outer walk, whose
  // pending entries are still in tMarkStack.
  const bool nested = tMarking;
  std::vector<Transform*>& stack = nested ? own : tMarkStack;
  tMarking = true;
  stack.clear();
  stack.push_back(this);
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->dirty_ = true;
    t->version_ = v;
    t->OnTransformChanged();
    // A child that already has v was reached earlier in the same commit, so its subtree needs no
    // second visit.
    for (Transform* c : t->children_)
      if (c->version_ != v) stack.push_back(c);
  }
  tMarking = nested;
}

namespace {
// Bit for bit: -0 and +0 stay distinct, so a write that changes only a sign is kept.
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void TransformBatch::SetLocalPosition(Transform* t, const Vector3& p) {
  if (Same(t->lp_, p)) return;
  t->lp_ = p;
  changed_.push_back(t);
}
void TransformBatch::SetLocalRotation(Transform* t, const Quaternion& q) {
  // Normalized before the comparison, so it is checked against the value that would really be
  // stored.
  const Quaternion n = q.normalized();
  if (Same(t->lr_, n)) return;
  t->lr_ = n;
  changed_.push_back(t);
}
void TransformBatch::SetLocalScale(Transform* t, const Vector3& s) {
  if (Same(t->ls_, s)) return;
  t->ls_ = s;
  changed_.push_back(t);
}
void TransformBatch::Commit() {
  if (changed_.empty()) return;
  const uint64_t v = gVersion.fetch_add(1) + 1;
  // A transform may be listed several times, or along with its ancestor; the version check in
  // MarkDirtyAs ends the repeats early. The listed transforms must still be alive here.
  for (Transform* t : changed_) t->MarkDirtyAs(v);
  changed_.clear();
}

// Relies on each pose or parent change having marked the whole subtree, since a clean cache is
// returned without looking at the ancestors. Rotation is composed separately from the matrix,
// which keeps scale out of it.
void Transform::UpdateCache() const {
  if (!dirty_) return;
  Matrix4x4 local = Matrix4x4::TRS(lp_, lr_, ls_);
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    worldRot_ = (parent_->rotation() * lr_).normalized();
  } else {
    world_ = local;
    worldRot_ = lr_;
  }
  dirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateCache();
  return world_;
}

void Transform::SetLocalPosition(const Vector3& p) {
  lp_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  lr_ = q.normalized();
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  ls_ = s;
  MarkDirty();
}

Vector3 Transform::position() const {
  const Matrix4x4& m = localToWorldMatrix();
  return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}
Quaternion Transform::rotation() const {
  UpdateCache();
  return worldRot_;
}
// Multiplies the scales up the chain per axis and ignores rotation: a local 2 under a parent of 3
// gives 6.
Vector3 Transform::lossyScale() const {
  Vector3 s = ls_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->ls_);
  return s;
}

void Transform::SetPosition(const Vector3& p) {
  lp_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}
void Transform::SetRotation(const Quaternion& q) {
  lr_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
  MarkDirty();
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  lp_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  lr_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
  MarkDirty();
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // Inverse of T*R*S applied in order, exact for non-uniform scale without shear.
  Vector3 local = rotation().inverse() * (p - position());
  Vector3 s = lossyScale();
  // An axis with zero scale cannot be inverted, so it yields 0 instead of dividing by zero.
  return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  Vector3 local = rotation().inverse() * v;
  Vector3 s = lossyScale();
  return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 d = worldPoint - position();
  // The limit is on the squared length, so a target closer than about 1e-6 units gives no usable
  // direction and the rotation stays as it is.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
  Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the transform's own axes; on the left, about the world's.
  if (relativeTo == Space::Self) SetLocalRotation(lr_ * q);
  else SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) SetLocalRotation(lr_ * q);
  else SetRotation(q * rotation());
}

// Turns the offset from the point as well as the orientation: 180 degrees about Y around the
// origin takes (2, 0, 0) to (-2, 0, 0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  // TransformDirection applies rotation but no scale, so a Self delta of length 1 moves one world
  // unit even when scaled.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

bool Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return true;
  if (p && p->IsChildOf(this)) return false;
  // The world pose and scene have to be read before the links change, while they still reflect the
  // old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  Scene* previousScene = gameObject() ? gameObject()->scene() : nullptr;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_->OnHierarchyChanged();
  }
  parent_ = p;
  if (p) {
    p->children_.push_back(this);
    p->OnHierarchyChanged();
  }
  if (worldPositionStays) {
    if (p) {
      lp_ = p->InverseTransformPoint(wp);
      lr_ = (p->rotation().inverse() * wr).normalized();
      Vector3 ps = p->lossyScale();
      // Divides out the new parent's scale: world 6 under a parent of 2 becomes local 3. Where the
      // parent's scale is 0, the world value is kept as the local one.
      ls_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    } else {
      lp_ = wp;
      lr_ = wr;
      ls_ = ws;
    }
  }
  MarkDirty();
  OnHierarchyChanged();
  if (GameObject* go = gameObject()) {
    // Runs after relinking and marking, so the world sees the new hierarchy along with the scene
    // the object came from.
    go->world().OnRootChanged(go, previousScene);
    go->RefreshActiveInHierarchy();
  }
  return true;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    return 0;
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so the range is that of the other siblings: with three children,
  // index 3 or more becomes 2, the last place. SetAsLastSibling depends on this.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  parent_->OnHierarchyChanged();
  OnHierarchyChanged();
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Empty parts and "." are skipped, so "./Body//Head" equals "Body/Head", and an empty path returns
// this transform. Each step takes the first child with that name and does not go back to try a
// later namesake.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject() && c->gameObject()->name() == part) {
        next = c;
        break;
      }
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

// Takes the old transform's exact place in the parent's list, which keeps the sibling order, and
// points the children here. The old one ends up without parent or children, so it no longer links
// into the hierarchy.
void Transform::AdoptFrom(Transform& old) {
  lp_ = old.lp_;
  lr_ = old.lr_;
  ls_ = old.ls_;
  parent_ = old.parent_;
  children_ = std::move(old.children_);
  if (parent_)
    for (auto& c : parent_->children_)
      if (c == &old) c = this;
  for (Transform* c : children_) c->parent_ = this;
  old.parent_ = nullptr;
  MarkDirty();
}

}  // namespace eng
