/*
 * Turns resource paths and JSON nodes into meshes, materials and textures. RegisterRenderLoaders
 * hooks one loader per type into Resources, and the JSON ones hand the parsed root to
 * BuildMeshFromJson or ParseMaterial. A material fetches its maps back through the same Resources,
 * so loading one can run the texture loader inside the material loader. Bad values are reported
 * with Fail on the offending node, which the code relies on not to return. The mesh and texture
 * loaders give null when no file resolves.
 */
#include "engine/render/RenderAssets.h"

#include <filesystem>
#include <iterator>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBinary.h"
#include "engine/render/Texture.h"

namespace eng {

const std::shared_ptr<Material>& DefaultMaterial() {
  // Built on the first call and then handed to every caller, so an edit made through this pointer
  // shows on everything that uses it.
  static const std::shared_ptr<Material> m = [] {
    auto d = std::make_shared<Material>();
    d->name = "Default";
    d->color = {0.85f, 0.85f, 0.85f, 1};
    return d;
  }();
  return m;
}

namespace {

std::shared_ptr<Texture> TextureRef(const JsonNode& n, Resources& res) {
  auto t = res.Load<Texture>(n.AsString());
  // A null load becomes a failure on the node that named the path, so a material that names a map
  // never ends up with a null one.
  if (!t) n.Fail("a texture resource path");
  return t;
}

std::shared_ptr<Mesh> PartMesh(const JsonNode& p) {
  std::string kind = p["primitive"].AsString();
  int seg = p.GetInt("segments", 16);
  // Checked before the kind is looked at, so a box with "segments": 2 fails too, although it
  // ignores the value.
  if (seg < 3 || seg > 256) p["segments"].Fail("3 to 256 segments");
  if (kind == "box") return Primitives::Box(p.GetVector3("size", Vector3::one()));
  // The second count is half the first but at least 2: 16 segments give 8, while 3 would give 1
  // and is raised to 2.
  if (kind == "sphere") return Primitives::Sphere(p.GetFloat("radius", 0.5f), seg, std::max(seg / 2, 2));
  if (kind == "cylinder") return Primitives::Cylinder(p.GetFloat("radius", 0.5f), p.GetFloat("height", 2.0f), seg);
  if (kind == "capsule")
    return Primitives::Capsule(p.GetFloat("radius", 0.5f), p.GetFloat("height", 2.0f), seg, std::max(seg / 2, 2));
  if (kind == "plane") {
    Vector2 s = p.GetVector2("size", {10, 10});
    return Primitives::Plane(s.x, s.y, p.GetInt("cells", 1));
  }
  if (kind == "quad") {
    Vector2 s = p.GetVector2("size", {1, 1});
    return Primitives::Quad(s.x, s.y);
  }
  p["primitive"].Fail("one of box, sphere, cylinder, capsule, plane, quad");
}

// Accepts "scale": 2 as short for [2, 2, 2]; a missing scale means one on each axis.
Vector3 ScaleOf(const JsonNode& p) {
  JsonNode s = p["scale"];
  if (s.IsNumber()) {
    float k = s.AsFloat();
    return {k, k, k};
  }
  return p.GetVector3("scale", Vector3::one());
}

}  // namespace

std::shared_ptr<Mesh> BuildMeshFromJson(const JsonNode& node, Resources&) {
  auto mesh = std::make_shared<Mesh>();
  if (node.Has("parts") || node.Has("primitive")) {
    // Bakes one part into the mesh: its position, rotation and scale become a matrix and its
    // colour is passed along, so the result is a single mesh with no part hierarchy left.
    auto addPart = [&](const JsonNode& p) {
      auto part = PartMesh(p);
      Matrix4x4 m = Matrix4x4::TRS(p.GetVector3("position", Vector3::zero()),
                                   Quaternion::Euler(p.GetVector3("rotation", Vector3::zero())), ScaleOf(p));
      mesh->Append(*part, m, p.GetColor("color", Color::white()));
    };
    // The node itself can be the one part, with position, rotation, scale and color beside
    // "primitive". When both keys are present, "primitive" wins and "parts" is not read.
    if (node.Has("primitive")) {
      addPart(node);
    } else {
      JsonNode parts = node["parts"];
      if (!parts.IsArray() || parts.size() == 0) parts.Fail("a non-empty array of parts");
      for (size_t i = 0; i < parts.size(); ++i) addPart(parts[i]);
    }
    return mesh;
  }
  JsonNode v = node["vertices"], t = node["triangles"];
  if (!v.IsArray()) v.Fail("an array of [x, y, z] vertices");
  if (!t.IsArray() || t.size() % 3 != 0) t.Fail("an array of vertex indices, three per triangle");
  // Vertices go in before the triangles because the index check below compares against their
  // count.
  for (size_t i = 0; i < v.size(); ++i) mesh->vertices.push_back(v[i].AsVector3());
  for (size_t i = 0; i < t.size(); ++i) {
    // Kept signed so that a negative index is caught before the cast. With 4 vertices, 0 to 3 pass
    // and 4 fails.
    int idx = t[i].AsInt();
    if (idx < 0 || static_cast<size_t>(idx) >= mesh->vertices.size()) t[i].Fail("an index of an existing vertex");
    mesh->triangles.push_back(static_cast<uint32_t>(idx));
  }
  // Reads a per-vertex array. Missing or null leaves the output empty; anything else must have
  // exactly one entry per vertex, so that entry i of every filled array belongs to vertex i.
  auto optional = [&](const char* key, auto& out, auto conv) {
    JsonNode a = node[key];
    if (a.IsMissing() || a.IsNull()) return;
    if (!a.IsArray() || a.size() != mesh->vertices.size()) a.Fail("one entry per vertex");
    for (size_t i = 0; i < a.size(); ++i) out.push_back(conv(a[i]));
  };
  optional("normals", mesh->normals, [](const JsonNode& n) { return n.AsVector3(); });
  optional("uv", mesh->uv, [](const JsonNode& n) { return n.AsVector2(); });
  optional("colors", mesh->colors, [](const JsonNode& n) { return n.AsColor(); });
  // Comes after the optional arrays so that authored normals are kept and only their absence
  // triggers the computation.
  if (mesh->normals.empty()) mesh->RecalculateNormals();
  mesh->MarkChanged();
  return mesh;
}

// The fallback for most keys is the fresh Material's own value, so an absent key keeps the class
// default and defaults need changing in one place only.
std::shared_ptr<Material> ParseMaterial(const JsonNode& n, Resources& res) {
  auto m = std::make_shared<Material>();
  m->name = n.GetString("name", n.source());
  m->color = n.GetColor("color", m->color);
  if (n.Has("baseMap")) m->baseMap = TextureRef(n["baseMap"], res);
  m->baseMapScale = n.GetVector2("baseMapScale", m->baseMapScale);
  m->baseMapOffset = n.GetVector2("baseMapOffset", m->baseMapOffset);
  if (n.Has("emissionMap")) m->emissionMap = TextureRef(n["emissionMap"], res);
  // Must follow the emissionMap line: with a map and no colour given, the fallback is white, which
  // leaves the map's own colours unchanged when multiplied.
  m->emissionColor = n.GetColor("emissionColor", m->emissionMap ? Color::white() : m->emissionColor);
  std::string mode = n.GetString("renderMode", "Opaque");
  if (mode == "Opaque") m->renderMode = RenderMode::Opaque;
  else if (mode == "Fade") m->renderMode = RenderMode::Fade;
  else n["renderMode"].Fail("Opaque or Fade");
  m->unlit = n.GetBool("unlit", m->unlit);
  m->doubleSided = n.GetBool("doubleSided", m->doubleSided);
  m->receiveFog = n.GetBool("receiveFog", m->receiveFog);
  m->shininess = Mathf::Clamp01(n.GetFloat("shininess", m->shininess));
  m->renderQueue = n.GetInt("renderQueue", m->renderQueue);
  return m;
}

void RegisterRenderLoaders(Resources& res) {
  res.RegisterLoader<Mesh>([](Resources& r, const std::string& path) -> std::shared_ptr<Mesh> {
    // Primitive names are tried before files, so a file whose path equals one of them is not
    // reached.
    if (auto prim = Primitives::ByName(path)) return prim;
    auto file = r.ResolveFile(path, {".obj", ".json"});
    if (!file) return nullptr;
    if (file->extension() == ".obj") {
      std::string text = Resources::ReadContentFile(*file);
      // The parser's runtime_error is rethrown as ContentError, the type the binary branch below
      // also handles.
      try {
        return ParseObjMesh(text, path);
      } catch (const std::runtime_error& e) {
        throw ContentError(e.what());
      }
    }
    // A generated mesh's binary twin, when it is up to date, instead of parsing its JSON;
    // a damaged twin is reported and the JSON read after all.
    std::filesystem::path binary;
    if (UsableMeshBinary(*file, &binary)) {
      try {
        return DecodeMeshBinary(Resources::ReadContentFile(binary), binary.string());
      } catch (const ContentError& e) {
        r.log().Warning(std::string(e.what()) + "; reading " + file->string() + " instead");
      }
    }
    auto doc = r.LoadJson(path);
    return BuildMeshFromJson(doc->root(), r);
  });
  res.RegisterLoader<Material>([](Resources& r, const std::string& path) -> std::shared_ptr<Material> {
    auto doc = r.LoadJson(path);
    auto m = ParseMaterial(doc->root(), r);
    // Replaces the name ParseMaterial has just set, so a "name" key counts only for nodes passed
    // to ParseMaterial directly.
    m->name = path;
    return m;
  });
  res.RegisterLoader<Texture>([](Resources& r, const std::string& path) -> std::shared_ptr<Texture> {
    auto file = r.ResolveFile(path, {".png", ".jpg", ".tga"});
    if (!file) return nullptr;
    try {
      auto t = Texture::LoadFile(file->string());
      t->name = path;
      return t;
    } catch (const std::runtime_error& e) {
      throw ContentError(e.what());
    }
  });
}

}  // namespace eng
