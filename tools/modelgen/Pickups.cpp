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

// The exit: two stone pillars under an arch with a lamp on top, 2.6 wide and 3 tall,
// standing on y = 0 and facing +Z. The glowing doorway is a separate part of the prefab.
void Gate(MeshBuild& m) {
  const Color stone = Hex("5C6B7A"), light = Hex("8A9AAB"), gold = Hex("FFC928"), green = Hex("3FD67A");
  for (float x : {-1.15f, 1.15f}) {
    m.Add(Box({0.5f, 0.25f, 0.7f}), {x, 0.12f, 0}, light);
    m.Add(Box({0.36f, 2.3f, 0.5f}), {x, 1.35f, 0}, stone);
    m.Add(Box({0.46f, 0.16f, 0.6f}), {x, 2.5f, 0}, light);
  }
  for (int i = 0; i <= 6; ++i) {
    float a = (i / 6.0f) * 3.14159265f;
    float x = -1.15f * std::cos(a), y = 2.55f + 0.45f * std::sin(a);
    m.Add(Box({0.42f, 0.3f, 0.5f}), {x, y, 0}, i % 2 ? light : stone, {0, 0, -90.0f + a * 57.29578f});
  }
  m.Add(Ball(0.2f, 10, 6), {0, 3.2f, 0}, gold);
  m.Add(Box({0.18f, 0.18f, 0.52f}), {0, 2.98f, 0}, green);
}

// A downward arrow 0.9 tall whose tip is at y = 0.
void Marker(MeshBuild& m) {
  const Color orange = Hex("FF8A3D"), yellow = Hex("FFD45C");
  m.Add(Frustum(0, 0.32f, 0.4f, 12), {0, 0.2f, 0}, orange);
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
