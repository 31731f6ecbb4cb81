#pragma once
// Triangle mesh data on the CPU. The renderer uploads it lazily (and again after any edit,
// tracked by version()), so meshes can be built and inspected without a GPU.
// Winding: front faces are clockwise seen from outside, in the host's left-handed frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct GpuMesh;  // renderer-private

class Mesh {
 public:
  Mesh();
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;    // empty: computed flat by RecalculateNormals
  std::vector<Vector2> uv;         // empty: zero
  std::vector<Color> colors;       // empty: white
  std::vector<uint32_t> triangles;

  // Call after editing the arrays: refreshes bounds and marks the mesh for re-upload.
  void MarkChanged();
  void RecalculateNormals();  // smooth normals from shared vertices
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  uint64_t version() const { return version_; }
  // Appends another mesh transformed by `m` (used to compose furniture from parts).
  void Append(const Mesh& other, const Matrix4x4& m, const Color& tint = Color::white());

  GpuMesh* gpu = nullptr;  // owned by the renderer's device

 private:
  Bounds bounds_{};
  uint64_t version_ = 1;
};

// Procedural low-poly primitives, centred on the origin, unit-sized like the usual editor
// primitives: box 1×1×1, sphere diameter 1, cylinder diameter 1 height 2, capsule diameter
// 1 height 2, plane 10×10 facing +Y.
namespace Primitives {
std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::one());
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 8);
std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int cells = 1);
std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);  // facing -Z (towards a default camera)
// "box", "sphere", "cylinder", "capsule", "plane", "quad"; null for an unknown name.
std::shared_ptr<Mesh> ByName(const std::string& name);
}  // namespace Primitives

// Parses Wavefront OBJ text (v, vt, vn, f with polygons). OBJ files are right-handed with
// counter-clockwise faces; X is mirrored and winding flipped into the host frame.
// Throws std::runtime_error naming `sourceName` and the line on malformed input.
std::shared_ptr<Mesh> ParseObjMesh(const std::string& text, const std::string& sourceName);

}  // namespace eng
