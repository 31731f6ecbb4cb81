/*
 * Builds and edits triangle meshes on the CPU: joining one mesh to another, generating primitive
 * solids and reading OBJ text. The primitive builders push positions, normals, uv and indices
 * through shared helpers, each of which offsets its indices by the vertex count it starts from, so
 * several can add to one mesh. Writing the arrays directly leaves bounds and version stale, so the
 * builders, Append and the OBJ parser all end with MarkChanged.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/render/render_local.h"

namespace eng {

Mesh::Mesh() = default;
// gpu stays null until something uploads the mesh. Copying is deleted, so two meshes cannot end up
// releasing the same handle.
Mesh::~Mesh() { gpu_detail::ReleaseMesh(gpu); }

void Mesh::MarkChanged() {
  RecalculateBounds();
  ++version_;
}

void Mesh::RecalculateBounds() {
  // An empty mesh gets default bounds, because the scan below starts from vertices[0].
  if (vertices.empty()) {
    bounds_ = Bounds{};
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  // Extents are half sizes: x running from -1 to 3 gives centre 1 and extent 2.
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

// Sums the face normals at each shared vertex, then normalizes. The cross product's length is
// twice the triangle's area, so larger faces pull the result harder. It bumps the version but
// leaves the bounds alone, since no position moves.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{});
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // A triangle naming a missing vertex is skipped whole, before any array is read with its
    // indices.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) n = n.normalized();
  ++version_;
}

// The other mesh must not be this one: the loop runs to o.vertices.size() while this mesh's arrays
// grow.
void Mesh::Append(const Mesh& o, const Matrix4x4& m, const Color& tint) {
  // Taken before any vertex is added: with 8 vertices present, index 2 of the other mesh becomes
  // 10.
  uint32_t base = static_cast<uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2 turns
  // a (1, 1, 0) normal towards (0.5, 1, 0).
  Matrix4x4 nm = m.inverse().transpose();
  // Triple product of the transformed axes, which is the determinant of the 3x3 part. A scale of
  // (-1, 1, 1) gives -1, meaning mirrored.
  float det = Vector3::Dot(Vector3::Cross(m.MultiplyVector({1, 0, 0}), m.MultiplyVector({0, 1, 0})),
                           m.MultiplyVector({0, 0, 1}));
  // Colours stay absent while both meshes lack them and the tint is white. Otherwise the existing
  // vertices are first padded with white, so that the new entries line up with the new vertices.
  bool ownColors = !colors.empty() || !o.colors.empty() || !(tint == Color::white());
  if (ownColors && colors.size() < vertices.size()) colors.resize(vertices.size(), Color::white());
  // Pads the optional arrays to the old vertex count before appending. An array that both meshes
  // lack stays empty.
  if (!o.normals.empty() || !normals.empty()) normals.resize(vertices.size());
  if (!o.uv.empty() || !uv.empty()) uv.resize(vertices.size());
  for (size_t i = 0; i < o.vertices.size(); ++i) {
    vertices.push_back(m.MultiplyPoint3x4(o.vertices[i]));
    if (!normals.empty() || !o.normals.empty())
      normals.push_back(i < o.normals.size() ? nm.MultiplyVector(o.normals[i]).normalized() : Vector3::up());
    if (!uv.empty() || !o.uv.empty()) uv.push_back(i < o.uv.size() ? o.uv[i] : Vector2{});
    if (ownColors) colors.push_back((i < o.colors.size() ? o.colors[i] : Color::white()) * tint);
  }
  for (size_t i = 0; i + 2 < o.triangles.size(); i += 3) {
    // A mirroring transform turns faces inside out; swap to keep them facing out.
    if (det < 0) {
      triangles.insert(triangles.end(), {base + o.triangles[i], base + o.triangles[i + 2], base + o.triangles[i + 1]});
    } else {
      triangles.insert(triangles.end(), {base + o.triangles[i], base + o.triangles[i + 1], base + o.triangles[i + 2]});
    }
  }
  MarkChanged();
}

namespace {

// A quad facing `n`; v is its "up" edge direction, u = n × v its "right".
void AddQuad(Mesh& m, const Vector3& c, const Vector3& n, const Vector3& v, float halfU, float halfV,
             Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1}) {
  // n and v must be unit length and perpendicular, or halfU would not be the true half width. For
  // n = (0, 0, -1) and v = (0, 1, 0), u is (1, 0, 0). The corners then run lower left, upper left,
  // upper right, lower right, which is clockwise seen from the side n points to.
  Vector3 u = Vector3::Cross(n, v);
  uint32_t b = static_cast<uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {c - u * halfU - v * halfV, c - u * halfU + v * halfV, c + u * halfU + v * halfV,
                                       c + u * halfU - v * halfV});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uv.insert(m.uv.end(), {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}});
  m.triangles.insert(m.triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// A surface of revolution about Y from rows of (y, radius, normal) running top to bottom.
struct Row {
  float y, r;
  float ny, nr;  // normal components: up and outward
  float v;       // texture row
};
// Rows must run top to bottom, because the winding depends on it. Each row stores segments + 1
// vertices: the last repeats the first position with u = 1 instead of 0, so the texture does not
// run backwards across the seam.
void AddRevolution(Mesh& m, const std::vector<Row>& rows, int segments) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  int cols = segments + 1;
  for (const Row& row : rows) {
    for (int j = 0; j <= segments; ++j) {
      float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
      float s = std::sin(phi), c = std::cos(phi);
      m.vertices.push_back({row.r * s, row.y, row.r * c});
      m.normals.push_back(Vector3{row.nr * s, row.ny, row.nr * c}.normalized());
      m.uv.push_back({static_cast<float>(j) / static_cast<float>(segments), row.v});
    }
  }
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    for (int j = 0; j < segments; ++j) {
      // a and d lie on the upper row, b and c below them. With 16 segments (17 columns), i = 1 and
      // j = 2 give offsets a 19, b 36, c 37 and d 20.
      uint32_t a = base + static_cast<uint32_t>(i * cols + j);
      uint32_t b = a + static_cast<uint32_t>(cols), c = b + 1, d = a + 1;
      // Skip the degenerate halves at the poles.
      if (rows[i + 1].r > 1e-6f) m.triangles.insert(m.triangles.end(), {a, b, c});
      // a and d coincide at the top pole, b and c at the bottom one. The tolerance is there
      // because the float sine of pi is close to zero but not exactly zero.
      if (rows[i].r > 1e-6f) m.triangles.insert(m.triangles.end(), {a, c, d});
    }
  }
}

// The rim gets its own vertices with the flat normal instead of sharing the side's, which keeps
// the edge hard. Angles run from +Z towards +X, clockwise from above, so the bottom cap swaps two
// indices to face down.
void AddCap(Mesh& m, float y, float radius, int segments, bool top) {
  uint32_t centre = static_cast<uint32_t>(m.vertices.size());
  Vector3 n{0, top ? 1.0f : -1.0f, 0};
  m.vertices.push_back({0, y, 0});
  m.normals.push_back(n);
  m.uv.push_back({0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
    float s = std::sin(phi), c = std::cos(phi);
    m.vertices.push_back({radius * s, y, radius * c});
    m.normals.push_back(n);
    m.uv.push_back({0.5f + 0.5f * s, 0.5f + 0.5f * c});
  }
  for (int j = 0; j < segments; ++j) {
    uint32_t p = centre + 1 + static_cast<uint32_t>(j);
    if (top)
      m.triangles.insert(m.triangles.end(), {centre, p, p + 1});
    else
      m.triangles.insert(m.triangles.end(), {centre, p + 1, p});
  }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
  m->name = name;
  m->MarkChanged();
  return m;
}

}  // namespace

namespace Primitives {

// Each face has its own four vertices, 24 in all, so a corner is stored three times with different
// normals and the edges stay sharp.
std::shared_ptr<Mesh> Box(const Vector3& s) {
  auto m = std::make_shared<Mesh>();
  Vector3 h = s * 0.5f;
  AddQuad(*m, {0, 0, -h.z}, {0, 0, -1}, {0, 1, 0}, h.x, h.y);
  AddQuad(*m, {0, 0, h.z}, {0, 0, 1}, {0, 1, 0}, h.x, h.y);
  // For the ±X faces u runs along Z, hence h.z as the half width.
  AddQuad(*m, {h.x, 0, 0}, {1, 0, 0}, {0, 1, 0}, h.z, h.y);
  AddQuad(*m, {-h.x, 0, 0}, {-1, 0, 0}, {0, 1, 0}, h.z, h.y);
  AddQuad(*m, {0, h.y, 0}, {0, 1, 0}, {0, 0, 1}, h.x, h.z);
  AddQuad(*m, {0, -h.y, 0}, {0, -1, 0}, {0, 0, -1}, h.x, h.z);
  return Finish(m, "Box");
}

// Too few segments or rings are raised to the smallest closed solid, which also avoids dividing by
// zero. The defaults give 11 rows of 17 vertices and 288 triangles.
std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto m = std::make_shared<Mesh>();
  std::vector<Row> rows;
  for (int i = 0; i <= rings; ++i) {
    // th is the angle down from +Y, so its cosine and sine give both the position and the outward
    // normal.
    float th = Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
    rows.push_back({radius * std::cos(th), radius * std::sin(th), std::cos(th), std::sin(th),
                    1.0f - static_cast<float>(i) / static_cast<float>(rings)});
  }
  AddRevolution(*m, rows, segments);
  return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>();
  float h = height * 0.5f;
  // Two rows with purely outward normals form the side wall, with no slope towards the caps.
  AddRevolution(*m, {{h, radius, 0, 1, 1}, {-h, radius, 0, 1, 0}}, segments);
  AddCap(*m, h, radius, segments, true);
  AddCap(*m, -h, radius, segments, false);
  return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto m = std::make_shared<Mesh>();
  // height includes both caps, and half is half of the straight part. Radius 0.5 and height 2 give
  // 0.5, with the poles at ±1. A height below the diameter gives 0 and so a sphere.
  float half = std::max(height * 0.5f - radius, 0.0f);
  // rings is shared between the caps, rounding up: 5 gives 3 bands each.
  int hemi = (rings + 1) / 2;
  std::vector<Row> rows;
  float total = 2.0f * (half + radius);
  // The texture row follows height, not angle, so the wall and the caps share one even vertical
  // scale.
  auto vOf = [&](float y) { return total > 0 ? 0.5f + y / total : 0.5f; };
  for (int i = 0; i <= hemi; ++i) {  // top cap, pole to equator
    float th = 0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(hemi);
    float y = half + radius * std::cos(th);
    rows.push_back({y, radius * std::sin(th), std::cos(th), std::sin(th), vOf(y)});
  }
  // The equator is stored again at -half; the band between the two equator rows is the straight
  // wall.
  for (int i = 0; i <= hemi; ++i) {  // bottom cap, equator to pole
    float th = 0.5f * Mathf::PI + 0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(hemi);
    float y = -half + radius * std::cos(th);
    rows.push_back({y, radius * std::sin(th), std::cos(th), std::sin(th), vOf(y)});
  }
  AddRevolution(*m, rows, segments);
  return Finish(m, "Capsule");
}

std::shared_ptr<Mesh> Plane(float width, float depth, int cells) {
  cells = std::max(cells, 1);
  auto m = std::make_shared<Mesh>();
  float cw = width / static_cast<float>(cells), cd = depth / static_cast<float>(cells);
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      // Cell centre: width 10 with 2 cells puts the centres at x = -2.5 and 2.5, and the second
      // cell covers u from 0.5 to 1.
      Vector3 c{-width * 0.5f + cw * (static_cast<float>(i) + 0.5f), 0, -depth * 0.5f + cd * (static_cast<float>(j) + 0.5f)};
      float fi = static_cast<float>(i), fj = static_cast<float>(j), fc = static_cast<float>(cells);
      AddQuad(*m, c, {0, 1, 0}, {0, 0, 1}, cw * 0.5f, cd * 0.5f, {fi / fc, fj / fc}, {(fi + 1) / fc, (fj + 1) / fc});
    }
  return Finish(m, "Plane");
}

std::shared_ptr<Mesh> Quad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  AddQuad(*m, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, width * 0.5f, height * 0.5f);
  return Finish(m, "Quad");
}

// Every match builds a new mesh at default size, so callers may edit the result freely. Only these
// spellings match; "BOX" gives null.
std::shared_ptr<Mesh> ByName(const std::string& n) {
  if (n == "box" || n == "Box" || n == "cube" || n == "Cube") return Box();
  if (n == "sphere" || n == "Sphere") return Sphere();
  if (n == "cylinder" || n == "Cylinder") return Cylinder();
  if (n == "capsule" || n == "Capsule") return Capsule();
  if (n == "plane" || n == "Plane") return Plane();
  if (n == "quad" || n == "Quad") return Quad();
  return nullptr;
}

}  // namespace Primitives

// Each face corner becomes a vertex of its own, with no merging, so the three arrays stay equal in
// length and faces can carry flat normals. Tags other than v, vn, vt and f are ignored.
std::shared_ptr<Mesh> ParseObjMesh(const std::string& text, const std::string& sourceName) {
  std::vector<Vector3> pos, nrm;
  std::vector<Vector2> tex;
  auto m = std::make_shared<Mesh>();
  bool anyNormals = false;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    throw std::runtime_error(sourceName + ":" + std::to_string(lineNo) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    if (!(ls >> tag) || tag[0] == '#') continue;
    if (tag == "v") {
      Vector3 p;
      if (!(ls >> p.x >> p.y >> p.z)) fail("expected three numbers after 'v'");
      pos.push_back({-p.x, p.y, p.z});
    } else if (tag == "vn") {
      Vector3 p;
      if (!(ls >> p.x >> p.y >> p.z)) fail("expected three numbers after 'vn'");
      nrm.push_back({-p.x, p.y, p.z});
    } else if (tag == "vt") {
      Vector2 t;
      if (!(ls >> t.x >> t.y)) fail("expected two numbers after 'vt'");
      tex.push_back(t);
    } else if (tag == "f") {
      std::vector<uint32_t> face;
      std::string ref;
      while (ls >> ref) {
        int idx[3] = {0, 0, 0};
        size_t start = 0;
        // Splits "v/vt/vn"; an omitted part stays 0, so "7//3" gives 7, 0, 3. Zero can mean absent
        // because OBJ indices start at 1.
        for (int k = 0; k < 3 && start <= ref.size(); ++k) {
          size_t slash = ref.find('/', start);
          std::string part = ref.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
          if (!part.empty()) {
            try {
              idx[k] = std::stoi(part);
            } catch (...) {
              fail("bad face index '" + ref + "'");
            }
          }
          if (slash == std::string::npos) break;
          start = slash + 1;
        }
        // Positive indices count from 1, negative ones back from the latest entry read so far.
        // With 8 positions, 1 gives 0, -1 gives 7, and 0 fails.
        auto resolve = [&](int i, size_t count, const char* what) -> int {
          int r = i < 0 ? static_cast<int>(count) + i : i - 1;
          if (r < 0 || r >= static_cast<int>(count)) fail(std::string("face refers to a missing ") + what);
          return r;
        };
        int vi = resolve(idx[0], pos.size(), "vertex");
        m->vertices.push_back(pos[static_cast<size_t>(vi)]);
        m->uv.push_back(idx[1] ? tex[static_cast<size_t>(resolve(idx[1], tex.size(), "texture coordinate"))] : Vector2{});
        if (idx[2]) anyNormals = true;
        // A corner without a normal stores zero as a placeholder. The flat pass at the end fills
        // these in only when no corner in the whole text named a normal.
        m->normals.push_back(idx[2] ? nrm[static_cast<size_t>(resolve(idx[2], nrm.size(), "normal"))] : Vector3{});
        face.push_back(static_cast<uint32_t>(m->vertices.size() - 1));
      }
      // The fan below needs three corners; a quad 0, 1, 2, 3 becomes (0, 2, 1) and (0, 3, 2).
      if (face.size() < 3) fail("a face needs at least three vertices");
      // Fan, with the winding reversed by the mirroring into the host frame.
      for (size_t k = 1; k + 1 < face.size(); ++k)
        m->triangles.insert(m->triangles.end(), {face[0], face[k + 1], face[k]});
    }
  }
  if (m->triangles.empty()) throw std::runtime_error(sourceName + ": no faces");
  if (!anyNormals) {
    // Flat normals suit the low-poly look.
    for (size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
      uint32_t a = m->triangles[i], b = m->triangles[i + 1], c = m->triangles[i + 2];
      Vector3 n = Vector3::Cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]).normalized();
      // Assigning without averaging works because separate faces share no vertices. Triangles of
      // one flat polygon do share some, but have the same normal.
      m->normals[a] = m->normals[b] = m->normals[c] = n;
    }
  }
  m->name = sourceName;
  m->MarkChanged();
  return m;
}

}  // namespace eng
