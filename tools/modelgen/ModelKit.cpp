/*
 * Collects coloured primitives into one mesh and writes the result to disk. Parts gather in the
 * mesh a MeshBuild owns through Add and AddCell, which also set the texture coordinates; Write
 * reads that mesh without changing it and produces a JSON file, then a binary one. WritePalette
 * paints the colour strip those coordinates point into, so both sides depend on kCellCount.
 * WriteText and WritePalette create the folders they need and report failure by throwing
 * std::runtime_error.
 */
#include "ModelKit.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBinary.h"
#include "engine/render/RenderAssets.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace modelgen {

// Takes six hex digits with or without a leading '#': "F0304A" gives 0xF0, 0x30, 0x4A. Shorter
// text is not expanded, so "FFF" reads as 0x000FFF, and text that does not parse leaves black.
Color Hex(const char* rgb) {
  unsigned v = 0;
  std::sscanf(rgb + (rgb[0] == '#' ? 1 : 0), "%x", &v);
  return Color::FromRGB8(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
}

std::shared_ptr<eng::Mesh> Box(Vector3 size) { return eng::Primitives::Box(size); }
std::shared_ptr<eng::Mesh> Ball(float radius, int segments, int rings) {
  return eng::Primitives::Sphere(radius, segments, rings);
}
std::shared_ptr<eng::Mesh> Tube(float radius, float height, int segments) {
  return eng::Primitives::Cylinder(radius, height, segments);
}
std::shared_ptr<eng::Mesh> Frustum(float bottomRadius, float topRadius, float height, int segments) {
  auto m = eng::Primitives::Cylinder(bottomRadius, height, segments);
  // The guard avoids dividing by zero. A top radius of 0 also gives k = 0, which pulls the upper
  // vertices onto the axis and makes a cone; Write drops the triangles that collapse there.
  float k = bottomRadius > 0 ? topRadius / bottomRadius : 0;
  for (Vector3& v : m->vertices)
    if (v.y > 0) {
      v.x *= k;
      v.z *= k;
    }
  m->MarkChanged();
  return m;
}
std::shared_ptr<eng::Mesh> Pill(float radius, float height, int segments, int rings) {
  return eng::Primitives::Capsule(radius, height, segments, rings);
}

MeshBuild::MeshBuild() : mesh_(std::make_unique<eng::Mesh>()) {}
// Defined here, where eng::Mesh is complete: the header only forward-declares it, and unique_ptr
// needs the full type to delete it.
MeshBuild::~MeshBuild() = default;
bool MeshBuild::empty() const { return mesh_->vertices.empty(); }

MeshBuild& MeshBuild::Add(const std::shared_ptr<eng::Mesh>& prim, Vector3 pos, Color color, Vector3 euler, Vector3 scale) {
  // Overwrites the caller's primitive. 0.0625 is 0.5 / 8, the centre of the first palette cell.
  prim->uv.assign(prim->vertices.size(), eng::Vector2{0.0625f, 0.5f});
  mesh_->Append(*prim, eng::Matrix4x4::TRS(pos, eng::Quaternion::Euler(euler), scale), color);
  return *this;
}

// Like Add, this replaces the primitive's own uv. kAccent (2) gives u = 2.5 / 8 = 0.3125, which is
// texel 40 of the 128 in WritePalette's strip, the middle of block 2.
MeshBuild& MeshBuild::AddCell(const std::shared_ptr<eng::Mesh>& prim, Vector3 pos, Cell cell, Vector3 euler,
                              Vector3 scale) {
  // The centre of the palette texel: every vertex samples exactly that colour.
  prim->uv.assign(prim->vertices.size(), eng::Vector2{(static_cast<float>(cell) + 0.5f) / kCellCount, 0.5f});
  mesh_->Append(*prim, eng::Matrix4x4::TRS(pos, eng::Quaternion::Euler(euler), scale), Color::white());
  return *this;
}

namespace {
// Four significant digits, not four decimals: 12.3456 becomes "12.35" and 1 stays "1".
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", static_cast<double>(v));
  return buf;
}
}  // namespace

void MeshBuild::Write(const std::filesystem::path& root, const std::string& resourcePath) const {
  // One vertex per triangle corner, so each face gets its own normal: the faceted look.
  eng::Mesh flat;
  const eng::Mesh& m = *mesh_;
  bool colors = m.colors.size() == m.vertices.size();
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
    // The cross product's length is twice the triangle's area, so this drops areas below about
    // 5e-7, which have no usable normal.
    if (Vector3::Cross(b - a, c - a).sqrMagnitude() < 1e-12f) continue;  // degenerate (cone tips)
    for (int k = 0; k < 3; ++k) {
      uint32_t v = m.triangles[i + static_cast<size_t>(k)];
      flat.vertices.push_back(m.vertices[v]);
      // Read without a size check, unlike the colours, so it relies on Add and AddCell having set
      // a uv for each vertex.
      flat.uv.push_back(m.uv[v]);
      flat.colors.push_back(colors ? m.colors[v] : Color::white());
      flat.triangles.push_back(static_cast<uint32_t>(flat.vertices.size() - 1));
    }
  }
  flat.RecalculateNormals();

  std::ostringstream o;
  o << "{\"vertices\": [";
  for (size_t i = 0; i < flat.vertices.size(); ++i)
    o << (i ? "," : "") << '[' << Num(flat.vertices[i].x) << ',' << Num(flat.vertices[i].y) << ','
      << Num(flat.vertices[i].z) << ']';
  o << "],\n\"normals\": [";
  for (size_t i = 0; i < flat.normals.size(); ++i)
    o << (i ? "," : "") << '[' << Num(flat.normals[i].x) << ',' << Num(flat.normals[i].y) << ','
      << Num(flat.normals[i].z) << ']';
  o << "],\n\"uv\": [";
  for (size_t i = 0; i < flat.uv.size(); ++i) o << (i ? "," : "") << '[' << Num(flat.uv[i].x) << ',' << Num(flat.uv[i].y) << ']';
  o << "],\n\"colors\": [";
  for (size_t i = 0; i < flat.colors.size(); ++i)
    o << (i ? "," : "") << '[' << Num(flat.colors[i].r) << ',' << Num(flat.colors[i].g) << ',' << Num(flat.colors[i].b)
      << ']';
  o << "],\n\"triangles\": [";
  for (size_t i = 0; i < flat.triangles.size(); ++i) o << (i ? "," : "") << flat.triangles[i];
  o << "]}\n";
  WriteText(root, resourcePath + ".json", o.str());
  // Its binary twin, from the JSON as the game reads it (the numbers rounded as written),
  // so loading either gives the same mesh; written second, so it is never older.
  auto doc = eng::JsonDocument::Parse(o.str(), resourcePath + ".json");
  eng::Log log;
  // Needed only as an argument to BuildMeshFromJson.
  eng::Resources res({}, log);
  WriteText(root, resourcePath + eng::kMeshBinaryExtension, eng::EncodeMeshBinary(*eng::BuildMeshFromJson(doc->root(), res)));
}

void WritePalette(const std::filesystem::path& root, const std::string& resourcePath, const std::vector<Color>& cells) {
  // Blocks of 16×16 texels per cell, so filtering and smaller mip levels keep each colour.
  constexpr int kBlock = 16;
  const int width = kCellCount * kBlock;
  std::vector<uint8_t> px;
  for (int y = 0; y < kBlock; ++y)
    for (int x = 0; x < width; ++x) {
      // Columns 32 to 47 give cell 2. Cells missing from the list become white, and entries beyond
      // kCellCount are never reached.
      size_t i = static_cast<size_t>(x / kBlock);
      Color c = i < cells.size() ? cells[i] : Color::white();
      // Adding 0.5 rounds to the nearest byte instead of down: 0.5 becomes 128. The fourth value
      // is an opaque alpha.
      for (float f : {c.r, c.g, c.b, 1.0f}) px.push_back(static_cast<uint8_t>(eng::Mathf::Clamp01(f) * 255.0f + 0.5f));
    }
  auto path = root / (resourcePath + ".png");
  std::filesystem::create_directories(path.parent_path());
  if (!stbi_write_png(path.string().c_str(), width, kBlock, 4, px.data(), width * 4))
    throw std::runtime_error("cannot write " + path.string());
}

// The path must be relative, since an absolute one would replace root in the join. In main an
// exception from here ends the run with exit code 1.
void WriteText(const std::filesystem::path& root, const std::string& resourcePath, const std::string& text) {
  auto path = root / resourcePath;
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps the bytes as given; the encoded meshes pass through here too, and newline
  // translation would corrupt them.
  std::ofstream f(path, std::ios::binary);
  f << text;
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace modelgen
