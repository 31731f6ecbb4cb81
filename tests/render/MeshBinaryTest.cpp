// The binary twin of a generated JSON mesh: it must load to exactly the JSON's mesh, be
// ignored once the JSON is newer, and a damaged one must be refused with its file named
// (the loader then reads the JSON).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBinary.h"
#include "engine/render/RenderAssets.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

void ExpectSameMesh(const Mesh& a, const Mesh& b, const std::string& what) {
  // Compares raw bytes, so there is no rounding tolerance and even 0 and -0 count as different. An
  // empty array gives an empty string.
  auto bytes = [](const auto& v) { return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(v[0])); };
  EXPECT_EQ(bytes(a.vertices), bytes(b.vertices)) << what << ": vertices";
  EXPECT_EQ(bytes(a.normals), bytes(b.normals)) << what << ": normals";
  EXPECT_EQ(bytes(a.uv), bytes(b.uv)) << what << ": uv";
  EXPECT_EQ(bytes(a.colors), bytes(b.colors)) << what << ": colors";
  EXPECT_EQ(a.triangles, b.triangles) << what << ": triangles";
}

void Write(const fs::path& p, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement, so callers can set the
  // file's time right afterwards. Binary mode keeps the bytes free of newline translation.
  std::ofstream(p, std::ios::binary) << bytes;
}

TEST(MeshBinary, EveryGeneratedTwinLoadsToItsJsonMesh) {
  Log log;
  Resources res({}, log);
  int twins = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(HS_TEST_GENERATED_CONTENT_DIR) / "Meshes")) {
    if (e.path().extension() != kMeshBinaryExtension) continue;
    fs::path json = e.path();
    json.replace_extension(".json");
    ASSERT_TRUE(fs::exists(json)) << e.path() << " has no JSON mesh";
    auto fromJson = BuildMeshFromJson(JsonDocument::Parse(Resources::ReadContentFile(json), json.string())->root(), res);
    auto fromBinary = DecodeMeshBinary(Resources::ReadContentFile(e.path()), e.path().string());
    ExpectSameMesh(*fromBinary, *fromJson, e.path().string());
    fs::path usable;
    EXPECT_TRUE(UsableMeshBinary(json, &usable)) << e.path() << " is older than its JSON";
    ++twins;
  }
  // Guards against an empty pass: with no binary files in the folder the loop would check nothing
  // and still succeed.
  EXPECT_GT(twins, 20) << "the model generator wrote no binary meshes";
}

TEST(MeshBinary, LoaderUsesTheTwinOnlyWhileItIsNotOlderThanTheJson) {
  // The random seed and the clock value keep runs that share the temporary folder apart.
  const fs::path dir = fs::temp_directory_path() / ("hs_meshbin_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                    "_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(dir / "Meshes");
  const std::string json = R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0, 1, 2]})";
  Write(dir / "Meshes/Tri.json", json);
  Log scratch;
  Resources build({}, scratch);
  // This triangle is twice as high as the one in the JSON file, so the loaded height alone tells
  // which of the two files was read.
  auto other = BuildMeshFromJson(
      JsonDocument::Parse(R"({"vertices": [[0,0,0],[0,2,0],[2,0,0]], "triangles": [0, 1, 2]})", "x")->root(), build);
  Write(dir / "Meshes/Tri.meshbin", EncodeMeshBinary(*other));

  auto load = [&](Log& log) {
    // A new Resources for each load, so that a mesh cached in an earlier case can't answer for the
    // files of this one.
    Resources res({dir}, log);
    RegisterRenderLoaders(res);
    return res.Load<Mesh>("Meshes/Tri");
  };
  const auto now = fs::file_time_type::clock::now();
  struct Case {
    const char* what;
    fs::file_time_type jsonTime, binaryTime;
    std::string binary;
    float top;  // the loaded triangle's height: 2 from the twin, 1 from the JSON
    bool warned;
  } cases[] = {
      {"twin newer", now - std::chrono::hours(1), now, EncodeMeshBinary(*other), 2, false},
      {"twin as old", now, now, EncodeMeshBinary(*other), 2, false},
      {"JSON edited after the twin", now, now - std::chrono::hours(1), EncodeMeshBinary(*other), 1, false},
      {"twin truncated", now - std::chrono::hours(1), now, EncodeMeshBinary(*other).substr(0, 40), 1, true},
  };
  for (const Case& c : cases) {
    // Writing sets the file's time to the present, so the times have to be set after the write.
    Write(dir / "Meshes/Tri.meshbin", c.binary);
    fs::last_write_time(dir / "Meshes/Tri.json", c.jsonTime);
    fs::last_write_time(dir / "Meshes/Tri.meshbin", c.binaryTime);
    Log log;
    auto mesh = load(log);
    ASSERT_TRUE(mesh) << c.what;
    EXPECT_FLOAT_EQ(mesh->bounds().max().y, c.top) << c.what;
    bool warned = false;
    // A twin that is merely outdated is passed over silently; only the damaged one may be named in
    // the log.
    for (const auto& line : log.Lines()) warned = warned || line.find("Tri.meshbin") != std::string::npos;
    EXPECT_EQ(warned, c.warned) << c.what;
  }
  fs::remove_all(dir);
}

TEST(MeshBinary, DamagedFilesAreRefusedNamingTheFileAndTheFault) {
  Log log;
  Resources res({}, log);
  auto tri = BuildMeshFromJson(
      JsonDocument::Parse(R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "uv": [[0,0],[0,1],[1,0]], "triangles": [0, 1, 2]})", "t")
          ->root(),
      res);
  const std::string good = EncodeMeshBinary(*tri);
  // The counts are 4-byte values that start at byte 8. Slot 2, at byte 16, is the number of uv
  // entries, and slot 4, at byte 24, the number of triangle indices.
  auto withCount = [&](int slot, uint32_t value) {
    std::string b = good;
    std::memcpy(b.data() + 8 + 4 * slot, &value, 4);
    return b;
  };
  std::string badIndex = good;
  const uint32_t past = 7;
  // The indices end the file, so the last four bytes are the last index. Three vertices allow 0 to
  // 2, which puts 7 out of range.
  std::memcpy(badIndex.data() + badIndex.size() - 4, &past, 4);
  // The size must match the counts exactly: one byte too few and one too many are both reported as
  // "truncated". Four indices fail because they don't form whole triangles.
  const struct {
    std::string bytes;
    const char* expect;
  } cases[] = {
      {"{\"vertices\": []}", "not a binary mesh"},
      {good.substr(0, good.size() - 1), "truncated"},
      {good + "x", "truncated"},
      {withCount(2, 2), "uv: 2 entries for 3 vertices"},
      {withCount(4, 4), "three per triangle"},
      {badIndex, "past the 3 vertices"},
  };
  for (const auto& c : cases) {
    try {
      DecodeMeshBinary(c.bytes, "Meshes/Bad.meshbin");
      ADD_FAILURE() << c.expect << ": accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("Meshes/Bad.meshbin"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
  }
  // The undamaged bytes must still decode, which shows that the refusals above come from the
  // damage alone.
  auto back = DecodeMeshBinary(good, "ok");
  ExpectSameMesh(*back, *tri, "round trip");
}

}  // namespace
}  // namespace eng
