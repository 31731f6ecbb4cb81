#pragma once
// An authored jump between two points of the mesh (a gap, a ledge). Its end points are
// read when the mesh is built; agents plan through it like any other step of a path.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMesh.h"

namespace eng {

class Navigation;
class Transform;

class OffMeshLink : public Behaviour {
 public:
  ~OffMeshLink() override;
  Ref<Transform> startTransform;
  Ref<Transform> endTransform;
  bool biDirectional = true;
  int area = nav::kAreaJump;
  bool activated = true;

  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;
  // The link for the mesh build (false when an end is missing or it is switched off).
  bool Describe(nav::OffMeshLinkDesc* out) const;

 private:
  Navigation* service_ = nullptr;
};

}  // namespace eng
