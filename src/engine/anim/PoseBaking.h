#pragma once
// Pose baking: merges the meshes of a rig's parts, each at its current world pose, into
// one mesh in a target space (usually the rig root's position and rotation, so the
// after-image can be placed there with scale 1). Works on plain arrays so it does not
// depend on the renderer; PoseBakingMesh.h adapts eng::Mesh.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// One part: a mesh's arrays (normals, uvs and colours optional) and its world matrix.
struct BakePart {
  const Vector3* positions = nullptr;
  size_t vertexCount = 0;
  const Vector3* normals = nullptr;
  const Vector2* uvs = nullptr;
  const Color* colors = nullptr;
  const uint32_t* indices = nullptr;
  size_t indexCount = 0;
  Matrix4x4 localToWorld;
};

struct BakedMesh {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;  // empty when no part had normals
  std::vector<Vector2> uvs;      // empty when no part had uvs
  std::vector<Color> colors;     // empty when no part had colours
  std::vector<uint32_t> indices;
};

// Vertices go through worldToTarget × localToWorld; normals through its inverse
// transpose (renormalised), so scaled parts stay lit correctly. A part whose matrix
// mirrors (negative determinant) has its triangles flipped to keep their facing.
// Indices outside a part's vertices are dropped with their triangle.
BakedMesh BakePose(const std::vector<BakePart>& parts, const Matrix4x4& worldToTarget);

// The target space of a root: its position and rotation, no scale.
Matrix4x4 PoseSpaceOf(const Vector3& position, const Quaternion& rotation);

}  // namespace eng
