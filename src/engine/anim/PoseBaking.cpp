/*
 * Merges posed parts into one mesh in two passes: the first counts sizes and finds which optional
 * arrays are needed, the second transforms and appends.
 */
#include "engine/anim/PoseBaking.h"

namespace eng {

namespace {
// Determinant of the upper-left 3x3 block; translation does not affect handedness.
float Det3(const Matrix4x4& m) {
  return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
         m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
         m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}
}  // namespace

Matrix4x4 PoseSpaceOf(const Vector3& position, const Quaternion& rotation) {
  return Matrix4x4::TRS(position, rotation, Vector3::one()).inverse();
}

BakedMesh BakePose(const std::vector<BakePart>& parts, const Matrix4x4& worldToTarget) {
  BakedMesh out;
  bool anyNormals = false, anyUvs = false, anyColors = false;
  size_t verts = 0, idx = 0;
  for (const BakePart& p : parts) {
    if (!p.positions || p.vertexCount == 0) continue;
    anyNormals |= p.normals != nullptr;
    anyUvs |= p.uvs != nullptr;
    anyColors |= p.colors != nullptr;
    verts += p.vertexCount;
    idx += p.indexCount;
  }
  out.positions.reserve(verts);
  out.indices.reserve(idx);
  if (anyNormals) out.normals.reserve(verts);
  if (anyUvs) out.uvs.reserve(verts);
  if (anyColors) out.colors.reserve(verts);

  for (const BakePart& p : parts) {
    if (!p.positions || p.vertexCount == 0) continue;
    Matrix4x4 m = worldToTarget * p.localToWorld;
    // Under uneven scale the plain matrix would tilt normals off their surface.
    Matrix4x4 n = m.inverse().transpose();
    bool flip = Det3(m) < 0;
    uint32_t base = static_cast<uint32_t>(out.positions.size());
    for (size_t i = 0; i < p.vertexCount; ++i) {
      out.positions.push_back(m.MultiplyPoint3x4(p.positions[i]));
      // Once one part has an optional array, the others are padded with defaults, so every array
      // filled here stays as long as positions.
      if (anyNormals) out.normals.push_back(p.normals ? n.MultiplyVector(p.normals[i]).normalized() : Vector3{0, 1, 0});
      if (anyUvs) out.uvs.push_back(p.uvs ? p.uvs[i] : Vector2{});
      if (anyColors) out.colors.push_back(p.colors ? p.colors[i] : Color::white());
    }
    // Leftover indices that do not complete a triangle are ignored.
    for (size_t t = 0; t + 2 < p.indexCount; t += 3) {
      uint32_t a = p.indices[t], b = p.indices[t + 1], c = p.indices[t + 2];
      if (a >= p.vertexCount || b >= p.vertexCount || c >= p.vertexCount) continue;
      // Indices are local to the part: if 100 vertices came before, index 2 becomes 102. Swapping
      // the last two reverses the winding of a mirrored part.
      out.indices.push_back(base + a);
      out.indices.push_back(base + (flip ? c : b));
      out.indices.push_back(base + (flip ? b : c));
    }
  }
  return out;
}

}  // namespace eng
