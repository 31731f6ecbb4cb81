/*
 * Checks mesh data as the engine builds it from its primitives, from OBJ text and from JSON. A
 * shared helper goes through the index list three at a time and counts triangles whose winding or
 * normal points the wrong way, so one failure sums up a whole mesh. The mirrored cases matter
 * most: flipping an axis reverses the winding, and a mesh that only moved its vertices would be
 * seen from the inside. Malformed input has to throw an error that names its place.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssets.h"

namespace eng {
namespace {

// Faces are clockwise seen from outside, so (b-a)×(c-a) points outward.
void ExpectOutwardFaces(const Mesh& m, const char* what) {
  // These asserts leave only this helper when they fail, so the calling test carries on with its
  // own checks. The second one keeps the loop below from reading past the end of the index list.
  ASSERT_FALSE(m.triangles.empty()) << what;
  ASSERT_EQ(m.triangles.size() % 3, 0u) << what;
  int bad = 0, badNormals = 0;
  for (size_t i = 0; i < m.triangles.size(); i += 3) {
    const Vector3 &a = m.vertices[m.triangles[i]], &b = m.vertices[m.triangles[i + 1]], &c = m.vertices[m.triangles[i + 2]];
    Vector3 n = Vector3::Cross(b - a, c - a);
    Vector3 centroid = (a + b + c) / 3.0f;
    // Outward is judged from the centre of the bounds, so the check suits solids whose faces all
    // look away from that point, such as these convex shapes. A cross product of near zero length
    // means a collapsed triangle, which has no side to face.
    if (n.magnitude() < 1e-9f || Vector3::Dot(n, centroid - m.bounds().center) <= 0) ++bad;
    // Only the first corner's normal is compared. A positive dot product is enough, since smooth
    // normals may lean away from the flat face normal.
    if (Vector3::Dot(n, m.normals[m.triangles[i]]) <= 0) ++badNormals;
  }
  EXPECT_EQ(bad, 0) << what << ": triangles facing inward or degenerate";
  EXPECT_EQ(badNormals, 0) << what << ": normals disagree with winding";
}

TEST(Primitives, FaceOutwardWithMatchingNormalsAndUnitBounds) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vector3 size;
  };
  const Case cases[] = {
      {"box", Primitives::Box(), {1, 1, 1}},
      {"sphere", Primitives::Sphere(), {1, 1, 1}},
      {"cylinder", Primitives::Cylinder(), {1, 2, 1}},
      {"capsule", Primitives::Capsule(), {1, 2, 1}},
  };
  for (const Case& c : cases) {
    ExpectOutwardFaces(*c.mesh, c.name);
    Vector3 s = c.mesh->bounds().size();
    EXPECT_NEAR(s.x, c.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(s.y, c.size.y, 1e-3f) << c.name;
    EXPECT_NEAR(s.z, c.size.z, 1e-3f) << c.name;
  }
  auto plane = Primitives::Plane(10, 10, 2);
  for (size_t i = 0; i < plane->triangles.size(); i += 3) {
    const auto& v = plane->vertices;
    // On a flat sheet the centroids lie in the same plane as the bounds centre, so the helper's
    // dot product would be zero for either winding. The sign of n.y is tested instead.
    Vector3 n = Vector3::Cross(v[plane->triangles[i + 1]] - v[plane->triangles[i]],
                               v[plane->triangles[i + 2]] - v[plane->triangles[i]]);
    EXPECT_GT(n.y, 0) << "plane faces up";
  }
}

TEST(Primitives, MirroredPartsStayOutward) {
  Mesh m;
  // A scale of -1 on X turns clockwise triangles counter-clockwise, so Append has to reverse their
  // index order for the faces to stay outward. The shift to x = 2 moves the bounds centre too,
  // which the helper reads from the mesh.
  m.Append(*Primitives::Box(), Matrix4x4::TRS({2, 0, 0}, Quaternion::identity(), {-1, 1, 1}));
  ExpectOutwardFaces(m, "mirrored box");
}

TEST(ObjMesh, MirrorsIntoTheHostFrameAndTriangulatesPolygons) {
  // A unit quad in the OBJ's right-handed frame, counter-clockwise seen from +Z.
  const char* obj =
      "# quad\n"
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "f 1/1 2/2 3/3 4/4\n";
  auto m = ParseObjMesh(obj, "quad.obj");
  // The four-cornered face becomes two triangles, hence 6 indices.
  ASSERT_EQ(m->triangles.size(), 6u);
  EXPECT_FLOAT_EQ(m->bounds().min().x, -1.0f) << "X is mirrored";
  for (size_t i = 0; i < m->triangles.size(); i += 3) {
    const auto& v = m->vertices;
    // Mirroring alone would turn the first three corners into (0,0), (-1,0), (-1,1), whose cross
    // product points to -Z. A positive n.z therefore shows that the corner order was reversed
    // along with X.
    Vector3 n = Vector3::Cross(v[m->triangles[i + 1]] - v[m->triangles[i]], v[m->triangles[i + 2]] - v[m->triangles[i]]);
    EXPECT_GT(n.z, 0) << "still faces +Z after the mirror";
    EXPECT_GT(m->normals[m->triangles[i]].z, 0.99f);
  }
}

TEST(ObjMesh, RejectsMalformedFilesNamingTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", ":3:"},
      {"v 0 0\n", ":1:"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", ":4:"},
      {"v 0 0 0\nf 1/x 1 1\n", ":2:"},
      {"# nothing\n", "no faces"},
  };
  for (auto& [text, expect] : cases) {
    try {
      ParseObjMesh(text, "bad.obj");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(expect), std::string::npos) << e.what();
    }
  }
}

TEST(JsonMesh, BuildsFromPartsAndChecksRawIndices) {
  auto doc = JsonDocument::Parse(R"({
    "parts": {"parts": [{"primitive": "box", "size": [2, 1, 1], "position": [0, 0.5, 0], "color": "#FF0000"},
                        {"primitive": "sphere", "radius": 0.5, "position": [0, 2, 0]}]},
    "raw": {"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0, 1, 2]},
    "badIndex": {"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0, 1, 3]},
    "badPrimitive": {"parts": [{"primitive": "torus"}]}
  })", "Meshes/Test.json");
  Log log;
  Resources res({}, log);
  auto parts = BuildMeshFromJson(doc->root()["parts"], res);
  // The box is 1 high around y = 0.5, so it starts at 0. The sphere of radius 0.5 around y = 2
  // ends at 2.5, and the 2 wide box sets the X size.
  EXPECT_NEAR(parts->bounds().min().y, 0.0f, 1e-4f);
  EXPECT_NEAR(parts->bounds().max().y, 2.5f, 1e-4f);
  EXPECT_NEAR(parts->bounds().size().x, 2.0f, 1e-4f);
  // One coloured part is enough for the whole mesh to need a colour per vertex. The sphere names
  // none and gets white; front and back tell the parts apart because they are appended in order.
  ASSERT_EQ(parts->colors.size(), parts->vertices.size());
  EXPECT_EQ(parts->colors.front(), Color(1, 0, 0, 1));
  EXPECT_EQ(parts->colors.back(), Color::white());

  auto raw = BuildMeshFromJson(doc->root()["raw"], res);
  ASSERT_EQ(raw->normals.size(), 3u);
  // The raw mesh gives no normals, so they are worked out from the winding: (0,1,0) × (1,0,0) =
  // (0,0,-1).
  EXPECT_LT(raw->normals[0].z, -0.99f) << "clockwise from -Z faces -Z";

  // Index 3 is one past the last of three vertices. Both errors must carry the document name that
  // was handed to Parse.
  for (const char* key : {"badIndex", "badPrimitive"}) {
    try {
      BuildMeshFromJson(doc->root()[key], res);
      ADD_FAILURE() << key << " accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("Meshes/Test.json"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace eng
