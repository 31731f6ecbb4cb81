#include "Pickups.h"

#include <cmath>
#include <string>

#include "ModelKit.h"

namespace modelgen {
namespace {

// A heart standing in the XY plane (facing +Z), 1.1 units wide, its tip at y = 0: it falls
// upright and tips over onto its back as it lands, so the follow camera sees its face.
void Heart(MeshBuild& m) {
  const Color red = Hex("F0304A"), light = Hex("FF7A8C"), white = Hex("FFFFFF");
  m.Add(Ball(0.3f, 14, 8), {-0.25f, 0.78f, 0}, red, {}, {1, 1, 0.55f});
  m.Add(Ball(0.3f, 14, 8), {0.25f, 0.78f, 0}, red, {}, {1, 1, 0.55f});
  m.Add(Box({0.6f, 0.6f, 0.3f}), {0, 0.42f, 0}, red, {0, 0, 45});
  // A shine on the upper left lobe, on the face.
  m.Add(Ball(0.08f, 8, 5), {-0.32f, 0.88f, 0.15f}, white, {}, {1, 1, 0.4f});
  m.Add(Ball(0.12f, 8, 5), {-0.2f, 0.8f, 0.12f}, light, {}, {1, 1, 0.4f});
}

// The exit: two stone pillars under a lintel with a lamp on top, 2.7 wide and 3.3 tall,
// standing on y = 0 and facing +Z. The glowing doorway is a separate part of the prefab.
void Gate(MeshBuild& m) {
  const Color stone = Hex("5C6B7A"), light = Hex("8A9AAB"), gold = Hex("FFC928"), green = Hex("3FD67A");
  for (float x : {-1.15f, 1.15f}) {
    m.Add(Box({0.56f, 0.25f, 0.7f}), {x, 0.12f, 0}, light);
    m.Add(Box({0.38f, 2.5f, 0.5f}), {x, 1.5f, 0}, stone);
    m.Add(Ball(0.14f, 8, 5), {x, 2.95f, 0}, gold);
  }
  m.Add(Box({2.75f, 0.3f, 0.62f}), {0, 2.75f, 0}, light);
  m.Add(Box({0.5f, 0.42f, 0.66f}), {0, 2.75f, 0}, stone);
  m.Add(Box({0.2f, 0.2f, 0.68f}), {0, 2.75f, 0}, green);
  m.Add(Ball(0.22f, 10, 6), {0, 3.15f, 0}, gold);
}

// A downward arrow 0.9 tall whose tip is at y = 0.
void Marker(MeshBuild& m) {
  const Color orange = Hex("FF8A3D"), yellow = Hex("FFD45C");
  m.Add(Frustum(0.32f, 0, 0.4f, 12), {0, 0.2f, 0}, orange, {180, 0, 0});
  m.Add(Tube(0.13f, 0.5f, 12), {0, 0.65f, 0}, yellow);
}

}  // namespace

void WritePickups(const std::filesystem::path& out) {
  struct Piece {
    const char* name;
    void (*build)(MeshBuild&);
    const char* material;
  };
  const Piece pieces[] = {
      {"Heart", Heart, R"({"color": "#FFFFFF", "shininess": 0.7, "emissionColor": "#401018"})"},
      {"Gate", Gate, R"({"color": "#FFFFFF", "shininess": 0.2})"},
      {"Marker", Marker, R"({"color": "#FFFFFF", "shininess": 0.3, "emissionColor": "#603010"})"},
  };
  for (const Piece& p : pieces) {
    MeshBuild m;
    p.build(m);
    m.Write(out, std::string("Meshes/Pickups/") + p.name);
    WriteText(out, std::string("Materials/Pickups/") + p.name + ".json", std::string(p.material) + "\n");
  }
}

}  // namespace modelgen
