/*
 * Turns a mesh into one flat block of bytes and back: a magic, five counts, then the raw arrays
 * end to end. Only the counts tell where an array stops, so writer and reader must go through the
 * arrays in the same order. A separate check on file times decides whether the binary may stand in
 * for its JSON twin.
 */
#include "engine/render/MeshBinary.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "engine/core/Json.h"
#include "engine/render/Mesh.h"

namespace eng {

namespace {

static_assert(std::endian::native == std::endian::little, "the mesh binary is read as little-endian");
// The arrays are copied as raw memory, so padding or an added member would change the format. The
// 12, 8 and 16 in the decoder's size sum rely on these sizes too.
static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8 && sizeof(Color) == 16, "packed float vectors");

constexpr char kMagic[8] = {'H', 'S', 'M', 'E', 'S', 'H', 'B', '1'};
constexpr size_t kHeader = sizeof(kMagic) + 5 * sizeof(uint32_t);

template <class T>
void Put(std::string& out, const std::vector<T>& v) {
  if (v.empty()) return;
  out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

// Does no bounds check of its own; the caller must already have matched the counts against the
// size of bytes.
template <class T>
void Take(std::string_view bytes, size_t& at, std::vector<T>& v, uint32_t count) {
  v.resize(count);
  if (count == 0) return;
  std::memcpy(v.data(), bytes.data() + at, count * sizeof(T));
  at += count * sizeof(T);
}

}  // namespace

// Counts are written unchecked: a mesh whose normals, uv or colors are neither empty nor one per
// vertex encodes, but DecodeMeshBinary rejects it.
std::string EncodeMeshBinary(const Mesh& m) {
  std::string out(kMagic, sizeof(kMagic));
  for (size_t n : {m.vertices.size(), m.normals.size(), m.uv.size(), m.colors.size(), m.triangles.size()}) {
    const auto c = static_cast<uint32_t>(n);
    out.append(reinterpret_cast<const char*>(&c), sizeof(c));
  }
  Put(out, m.vertices);
  Put(out, m.normals);
  Put(out, m.uv);
  Put(out, m.colors);
  Put(out, m.triangles);
  return out;
}

std::shared_ptr<Mesh> DecodeMeshBinary(std::string_view bytes, const std::string& source) {
  // Always throws; the return type only lets callers write "return fail(...)".
  auto fail = [&](const std::string& what) -> std::shared_ptr<Mesh> {
    throw ContentError(source + ": " + what);
  };
  // The size test comes first so that the magic and the counts can be read without running past
  // the end.
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
    return fail("not a binary mesh (expected a file starting with HSMESHB1)");
  uint32_t n[5];
  std::memcpy(n, bytes.data() + sizeof(kMagic), sizeof(n));
  const uint32_t verts = n[0];
  for (int i = 1; i <= 3; ++i)
    if (n[i] != 0 && n[i] != verts)
      return fail(std::string(i == 1 ? "normals" : i == 2 ? "uv" : "colors") + ": " + std::to_string(n[i]) +
                  " entries for " + std::to_string(verts) + " vertices (expected none or one per vertex)");
  if (n[4] % 3 != 0) return fail(std::to_string(n[4]) + " triangle indices (expected three per triangle)");
  // Summed in 64 bits so that huge counts cannot wrap. Three bare vertices and one triangle need
  // 28 + 36 + 12 = 76 bytes. Comparing before the arrays are resized keeps a damaged count from
  // causing a huge allocation.
  const uint64_t expected = kHeader + uint64_t{verts} * 12 + uint64_t{n[1]} * 12 + uint64_t{n[2]} * 8 +
                            uint64_t{n[3]} * 16 + uint64_t{n[4]} * 4;
  if (bytes.size() != expected)
    return fail(std::to_string(bytes.size()) + " bytes where its counts need " + std::to_string(expected) +
                " (truncated or damaged)");
  auto mesh = std::make_shared<Mesh>();
  size_t at = kHeader;
  Take(bytes, at, mesh->vertices, verts);
  Take(bytes, at, mesh->normals, n[1]);
  Take(bytes, at, mesh->uv, n[2]);
  Take(bytes, at, mesh->colors, n[3]);
  Take(bytes, at, mesh->triangles, n[4]);
  for (size_t i = 0; i < mesh->triangles.size(); ++i)
    if (mesh->triangles[i] >= verts)
      return fail("triangle index " + std::to_string(i) + " is " + std::to_string(mesh->triangles[i]) + ", past the " +
                  std::to_string(verts) + " vertices");
  // Runs after the index check. MarkChanged is still needed afterwards, as this does not compute
  // bounds.
  if (mesh->normals.empty()) mesh->RecalculateNormals();
  mesh->MarkChanged();
  return mesh;
}

// Equal times count as usable. A missing file on either side gives false, and *binary is written
// only on success.
bool UsableMeshBinary(const std::filesystem::path& jsonFile, std::filesystem::path* binary) {
  std::filesystem::path b = jsonFile;
  b.replace_extension(kMeshBinaryExtension);
  // Two error codes, because a successful second call would clear the first one's error.
  std::error_code ec, ec2;
  const auto binTime = std::filesystem::last_write_time(b, ec);
  const auto jsonTime = std::filesystem::last_write_time(jsonFile, ec2);
  if (ec || ec2 || binTime < jsonTime) return false;
  *binary = std::move(b);
  return true;
}

}  // namespace eng
