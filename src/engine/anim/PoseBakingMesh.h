#pragma once
// Pose baking for renderer meshes: header-only, so only code that links the renderer
// pulls it in.
#include <memory>
#include <vector>

#include "engine/anim/PoseBaking.h"
#include "engine/render/Mesh.h"

namespace eng {

inline BakePart BakePartOf(const Mesh& m, const Matrix4x4& localToWorld) {
  BakePart p;
  p.positions = m.vertices.data();
  p.vertexCount = m.vertices.size();
  p.normals = m.normals.size() == m.vertices.size() && !m.normals.empty() ? m.normals.data() : nullptr;
  p.uvs = m.uv.size() == m.vertices.size() && !m.uv.empty() ? m.uv.data() : nullptr;
  p.colors = m.colors.size() == m.vertices.size() && !m.colors.empty() ? m.colors.data() : nullptr;
  p.indices = m.triangles.data();
  p.indexCount = m.triangles.size();
  p.localToWorld = localToWorld;
  return p;
}

inline std::shared_ptr<Mesh> ToMesh(BakedMesh&& baked, const char* name = "BakedPose") {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  mesh->vertices = std::move(baked.positions);
  mesh->normals = std::move(baked.normals);
  mesh->uv = std::move(baked.uvs);
  mesh->colors = std::move(baked.colors);
  mesh->triangles = std::move(baked.indices);
  if (mesh->normals.empty()) mesh->RecalculateNormals();
  mesh->MarkChanged();
  return mesh;
}

}  // namespace eng

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace eng {

// An after-image of a rig: every mesh renderer at or below `root` that is active, enabled,
// visible and has a mesh, baked at its current pose into `root`'s position-and-rotation
// space (the rig's scale stays in the mesh, so the image is placed with scale 1).
inline std::shared_ptr<Mesh> BakeVisibleMeshes(Transform* root) {
  std::vector<BakePart> parts;
  for (MeshRenderer* r : root->gameObject()->GetComponentsInChildren<MeshRenderer>(false)) {
    if (!r->isActiveAndEnabled() || !r->visible || !r->mesh) continue;
    parts.push_back(BakePartOf(*r->mesh, r->transform()->localToWorldMatrix()));
  }
  return ToMesh(BakePose(parts, PoseSpaceOf(root->position(), root->rotation())));
}

}  // namespace eng
