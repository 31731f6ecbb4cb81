#pragma once
// Building blocks of the model generator: low-poly meshes composed of primitives, each
// part either vertex-coloured or pointing into a skin's palette texture, written as the
// host's JSON mesh files; palette PNGs; and small JSON writers for materials and prefabs.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class Mesh;
}

namespace modelgen {

using eng::Color;
using eng::Vector3;

// Cells of a skin palette (a strip of eight colour blocks); body parts of characters point at one cell.
enum Cell { kPrimary = 0, kSecondary, kAccent, kSkin, kDark, kWhite, kGlass, kLight, kCellCount };

Color Hex(const char* rgb);

// Primitives, unit-sized as the host's (box 1, sphere diameter 1 …) unless given sizes.
std::shared_ptr<eng::Mesh> Box(Vector3 size = {1, 1, 1});
std::shared_ptr<eng::Mesh> Ball(float radius, int segments = 10, int rings = 6);
std::shared_ptr<eng::Mesh> Tube(float radius, float height, int segments = 10);
// A cylinder whose top radius differs (0: a cone); centred like the cylinder.
std::shared_ptr<eng::Mesh> Frustum(float bottomRadius, float topRadius, float height, int segments = 10);
std::shared_ptr<eng::Mesh> Pill(float radius, float height, int segments = 12, int rings = 8);

class MeshBuild {
 public:
  MeshBuild();
  ~MeshBuild();
  // A part at `pos`, turned by `euler`, scaled by `scale`. With a palette cell its colour
  // comes from the skin texture (vertex colour white); otherwise from `color`.
  MeshBuild& Add(const std::shared_ptr<eng::Mesh>& prim, Vector3 pos, Color color, Vector3 euler = {0, 0, 0},
                 Vector3 scale = {1, 1, 1});
  MeshBuild& AddCell(const std::shared_ptr<eng::Mesh>& prim, Vector3 pos, Cell cell, Vector3 euler = {0, 0, 0},
                     Vector3 scale = {1, 1, 1});
  // Faceted normals, then the file "<root>/<resourcePath>.json".
  void Write(const std::filesystem::path& root, const std::string& resourcePath) const;
  bool empty() const;

 private:
  std::unique_ptr<eng::Mesh> mesh_;
};

void WritePalette(const std::filesystem::path& root, const std::string& resourcePath, const std::vector<Color>& cells);
void WriteText(const std::filesystem::path& root, const std::string& resourcePath, const std::string& text);

}  // namespace modelgen
