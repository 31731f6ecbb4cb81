#pragma once
// A compact binary twin of a JSON mesh, for meshes that are generated rather than authored
// (the model generator writes both). Reading one is a copy of arrays; parsing the JSON
// twin was most of the pool's preparation after start-up.
//
// File `<name>.meshbin` next to `<name>.json`:
//   "HSMESHB1"  8 bytes
//   uint32      vertices, normals, uv, colors, triangle indices   (counts, little-endian)
//   float32[]   vertices xyz, normals xyz, uv xy, colors rgba     (in that order)
//   uint32[]    triangle indices
// normals, uv and colors are each empty or one per vertex, every index names a vertex and
// the file ends right after the indices.
//
// The mesh loader reads the binary twin instead of the JSON only when it is not older than
// the JSON (a hand edit of the JSON wins over a stale binary).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Mesh;

inline constexpr const char* kMeshBinaryExtension = ".meshbin";

// The bytes of `mesh` in the format above.
std::string EncodeMeshBinary(const Mesh& mesh);
// A mesh from those bytes; throws ContentError naming `source` and what is wrong.
std::shared_ptr<Mesh> DecodeMeshBinary(std::string_view bytes, const std::string& source);
// The binary twin of the JSON mesh `jsonFile`, when it exists and is not older than it.
bool UsableMeshBinary(const std::filesystem::path& jsonFile, std::filesystem::path* binary);

}  // namespace eng
