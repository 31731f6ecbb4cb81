#pragma once
// Position, rotation and scale in a parent hierarchy with ordered children. World-space
// values are cached and recomputed lazily; version() changes whenever this transform's
// world pose may have changed (its own or an ancestor's change), so systems that mirror
// poses (colliders, renderers) can skip unchanged ones.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

enum class Space { World, Self };

class Transform : public Component {
 public:
  ~Transform() override;

  Vector3 localPosition() const { return lp_; }
  Quaternion localRotation() const { return lr_; }
  Vector3 localScale() const { return ls_; }
  Vector3 localEulerAngles() const { return lr_.eulerAngles(); }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up()) { LookAt(target->position(), worldUp); }
  void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void Translate(const Vector3& delta, Space relativeTo = Space::Self);

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  // Returns false (and changes nothing) when the new parent is this or a descendant.
  bool SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;  // true for itself too
  // Finds a descendant by a '/'-separated path of names ("Body/Head").
  Transform* Find(std::string_view path) const;

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return rotation().inverse() * d; }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(const Vector3& v) const;

  uint64_t version() const { return version_; }

 protected:
  // Called after any change to this transform's pose or hierarchy (for rect transforms).
  virtual void OnTransformChanged() {}
  // Called when the parent changes (hierarchy or sibling order) for UI layout.
  virtual void OnHierarchyChanged() {}
  void MarkDirty();

 private:
  friend class GameObject;
  friend class World;
  friend class TransformBatch;
  // Marks this transform and its descendants with version v; a subtree already marked
  // with v is skipped.
  void MarkDirtyAs(uint64_t v);
  void UpdateCache() const;
  void AdoptFrom(Transform& old);  // takes over pose and hierarchy when a transform is replaced

  Vector3 lp_{0, 0, 0};
  Quaternion lr_{};
  Vector3 ls_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 1;
  mutable bool dirty_ = true;
  mutable Matrix4x4 world_;
  mutable Quaternion worldRot_;
};

// Local poses written in bulk, such as an animator's bones. Each write changes the value at
// once (writing the value a transform already has changes nothing); Commit (or the
// destructor) then gives every changed transform and its descendants one new version each,
// however many of them were written, so a whole skeleton costs one walk instead of one a
// bone. World-space values of written transforms are stale until Commit.
class TransformBatch {
 public:
  TransformBatch() = default;
  TransformBatch(const TransformBatch&) = delete;
  TransformBatch& operator=(const TransformBatch&) = delete;
  ~TransformBatch() { Commit(); }

  void SetLocalPosition(Transform* t, const Vector3& p);
  void SetLocalRotation(Transform* t, const Quaternion& q);
  void SetLocalScale(Transform* t, const Vector3& s);
  void Commit();

 private:
  std::vector<Transform*> changed_;
};

}  // namespace eng
