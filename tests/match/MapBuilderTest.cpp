// The map builder: a small blueprint builds; each kind of mistake is reported with its
// place in the blueprint; walls merge along shared lines and doors cut them; the game's
// own blueprints all pass against the game's catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Blueprint.h"

using namespace mapbuilder;

namespace {

// Six rooms in two rows of three (5 x 5 each), doors along both rows and down the middle.
const char* kBlueprint = R"({
  "name": "Test", "mapName": "Test House", "yard": [-4, -4, 19, 14], "startRoom": 0,
  "rooms": [
    {"id": 0, "name": "A", "type": 0, "rect": [0, 0, 5, 5], "spots": [[-1, -1], [1, -1], [-1, 1]]},
    {"id": 1, "name": "B", "type": 1, "rect": [5, 0, 10, 5], "spots": [[-1, -1], [1, -1], [-1, 1.2]],
     "platforms": [{"rect": [0.2, 0.6, 1.8, 1.8], "height": 1.0}]},
    {"id": 2, "name": "C", "type": 0, "rect": [10, 0, 15, 5], "spots": [[-1, -1], [1, -1], [-1, 1], [1, 1]]},
    {"id": 3, "name": "D", "type": 1, "rect": [0, 5, 5, 10], "spots": [[-1, -1], [1, -1], [-1, 1], [1, 1]]},
    {"id": 4, "name": "E", "type": 0, "rect": [5, 5, 10, 10], "spots": [[-1, -1], [1, -1], [-1, 1], [1, 1]]},
    {"id": 5, "name": "F", "type": 1, "rect": [10, 5, 15, 10], "spots": [[-1, -1], [1, -1], [-1, 1], [1, 1]]}
  ],
  "doors": [{"rooms": [0, 1]}, {"rooms": [1, 2]}, {"rooms": [0, 3]}, {"rooms": [3, 4]}, {"rooms": [4, 5]}],
  "exits": [{"room": 0, "side": "south"}],
  "points": {
    "SpawnSeekerPos": [[0, 1, 1], [0, 0, 0], [0, 1, 0]],
    "SpawnHiderPos": [[1, 0, -1], [2, 0, 0], [3, 0, 0], [4, 0, 0], [5, 0, 0], [2, 0, -1], [3, 0, -1]],
    "StartSeekerPos": [[3, 0, 1], [4, 0, 1], [5, 0, 1]],
    "ItemSpawnPos": [[4, 0, -1]],
    "CollectItemSpawnPos": [[1, -1, 0], [2, 0, 1], [5, 0, -1]],
    "GateOpenPos": [[5, 1, 0]]
  },
  "playerHiderSpawns": [[2, -1, 0]],
  "gateExit": [-2, -2],
  "jumps": [{"from": [1, 1, -0.1], "to": [1, 1, 1.2]}],
  "overview": {"position": [6, 20, -6], "lookAt": [6, 0, 4]}
})";

// Builds in memory the catalogue that the fixture is checked against. The row's name has to equal
// the fixture's "mapName"; the case that renames the map to "Nowhere" relies on this being the
// only row. The hider count is a parameter so that one test can raise it past what the rooms can
// hold.
Catalogue TestCatalogue(int numHider = 7) {
  Catalogue c;
  c.haveMaps = c.haveRoomTypes = true;
  c.maps.push_back({"Test House", 1, numHider, 2, 3, 1});
  // Types 0 and 1 are the two the fixture's rooms use. The "room type without a row" case needs 7
  // to stay out of this list.
  c.roomTypes = {0, 1};
  return c;
}

// Validates only when reading reported no error, so a report holds either reading errors or the
// findings on a blueprint that was read cleanly.
Report Check(const std::string& text, const Catalogue& cat = TestCatalogue()) {
  Report r;
  Blueprint bp = ReadBlueprint(text, "Test.json", r);
  if (r.ok()) Validate(bp, cat, r);
  return r;
}

// Swaps the first occurrence only. If the fixture no longer contains `from`, the test is marked as
// failed here and the text comes back unchanged, so a case cannot go stale unnoticed after the
// fixture is edited.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t p = s.find(from);
  EXPECT_NE(p, std::string::npos) << "the fixture has no " << from;
  if (p != std::string::npos) s.replace(p, from.size(), to);
  return s;
}

// Puts one message on each line, both for searching and for failure output; no messages give an
// empty string.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += e + "\n";
  return s;
}

}  // namespace

TEST(MapBuilder, TheSmallBlueprintBuilds) {
  Report r = Check(kBlueprint);
  EXPECT_TRUE(r.ok()) << Joined(r.errors);
  // Check keeps its blueprint to itself, so the text is read again here to get one to write out.
  Blueprint bp = ReadBlueprint(kBlueprint, "Test.json", r);
  std::string scene = WriteScene(bp);
  EXPECT_NE(scene.find("\"MapControllerTolvik\""), std::string::npos);
  // Spots are numbered from 0, so Spot3 is the fourth and last spot of room 2.
  EXPECT_NE(scene.find("\"MapTest/Rooms/Room2/Spot3\""), std::string::npos);
  EXPECT_NE(scene.find("\"OffMeshLink\""), std::string::npos);
  EXPECT_NE(scene.find("\"MapCollider\""), std::string::npos);
  // The jump's upper end stands on the platform.
  EXPECT_FLOAT_EQ(bp.jumps[0].to.pos.y, 1.0f);
  // The lower end has z -0.1, outside the platform's z range of 0.6 to 1.8, so it stays on the
  // floor. The upper end, at x 1 and z 1.2, is inside both ranges and gets the height 1.0.
  EXPECT_FLOAT_EQ(bp.jumps[0].from.pos.y, 0.0f);
}

TEST(MapBuilder, MistakesAreReportedWithTheirPlace) {
  // One text edit to the fixture and a part of the message it must cause. `from` has to match the
  // fixture character for character, spaces included, and should be specific enough that its first
  // occurrence is the intended one.
  struct Case {
    const char* what;
    std::string from, to;
    const char* expected;
  } cases[] = {
      {"overlapping rooms", "\"rect\": [5, 5, 10, 10]", "\"rect\": [5, 4.5, 10, 10]", "/rooms/4/rect: room 4 (E) overlaps room 1 (B)"},
      {"door without a shared wall", "{\"rooms\": [4, 5]}", "{\"rooms\": [0, 5]}", "/doors/4/rooms: rooms 0 (A) and 5 (F) do not share a wall"},
      {"unreachable room", ", {\"rooms\": [4, 5]}", "", "/rooms/5: room 5 (F) cannot be reached"},
      {"spot outside its room", "[[-1, -1], [1, -1], [-1, 1]]", "[[-1, -1], [1, -1], [-1, 3]]", "/rooms/0/spots/2: the spot"},
      {"spots on top of each other", "[[-1, -1], [1, -1], [-1, 1]]", "[[-1, -1], [-0.5, -1], [-1, 1]]", "closer than 1.1"},
      {"prop in a doorway", "[[-1, -1], [1, -1], [-1, 1]]}", "[[-1, -1], [1, -1], [-1, 1]], \"props\": [{\"mesh\": \"Meshes/Crate\", \"at\": [1.8, 0], \"size\": [0.9, 0.9, 0.9]}]}", "/rooms/0/props/0: the prop blocks the doorway at /doors/0"},
      {"too few seeker spawns", "\"SpawnSeekerPos\": [[0, 1, 1], [0, 0, 0], [0, 1, 0]]", "\"SpawnSeekerPos\": [[0, 1, 1], [0, 0, 0]]",
       "/points/SpawnSeekerPos: needs at least 3 points"},
      {"unknown room in a point", "\"ItemSpawnPos\": [[4, 0, -1]]", "\"ItemSpawnPos\": [[9, 0, -1]]", "/points/ItemSpawnPos/0/0: no room has the id 9"},
      {"no jump", "[{\"from\": [1, 1, -0.1], \"to\": [1, 1, 1.2]}]", "[]", "/jumps: every map has at least one jump"},
      {"flat jump", "\"to\": [1, 1, 1.2]", "\"to\": [1, 0, 1.5]", "the two ends are at the same height"},
      {"unknown field", "\"startRoom\": 0,", "\"startRoom\": 0, \"startroom\": 1,", "/startroom: unknown field"},
      {"room type without a row", "\"type\": 0, \"rect\": [10, 0, 15, 5]", "\"type\": 7, \"rect\": [10, 0, 15, 5]",
       "/rooms/2/type: room type 7 has no row"},
      {"one room type only", "\"type\": 1", "\"type\": 0", "use several room types"},
      {"map not in the catalogue", "\"mapName\": \"Test House\"", "\"mapName\": \"Nowhere\"", "no row of Data/MapDatabase"},
  };
  for (auto& c : cases) {
    std::string text = Replace(kBlueprint, c.from, c.to);
    // Rooms 1, 3 and 5 have type 1. The replacement above changed the first of them, and two more
    // passes change the others, leaving type 0 everywhere.
    if (std::string(c.what) == "one room type only")
      for (int i = 0; i < 2; ++i) text = Replace(text, "\"type\": 1", "\"type\": 0");
    Report r = Check(text);
    // Looks for the expected part anywhere in the report, so an edit may cause further errors as
    // well.
    EXPECT_NE(Joined(r.errors).find(c.expected), std::string::npos) << c.what << ":\n" << Joined(r.errors);
    // rfind with position 0 matches only at the start of the string, which makes this a prefix
    // test: every error names its file and then a path from the root.
    for (auto& e : r.errors) EXPECT_EQ(e.rfind("Test.json: /", 0), 0u) << e;
  }
}

TEST(MapBuilder, FreeSpotsMustOutnumberTheHiderBots) {
  // 22 spots: when every room is fullest, 10 stay free.
  EXPECT_TRUE(Check(kBlueprint, TestCatalogue(7)).ok());
  // With 10 hiders against 10 free spots the map is refused: an equal number is not enough.
  Report r = Check(kBlueprint, TestCatalogue(10));
  EXPECT_NE(Joined(r.errors).find("at most 10 spots stay free"), std::string::npos) << Joined(r.errors);
}

TEST(MapBuilder, WallsMergeOnSharedLinesAndDoorsCutThem) {
  Report r;
  Blueprint bp = ReadBlueprint(kBlueprint, "Test.json", r);
  ASSERT_TRUE(r.ok());
  auto walls = BuildWalls(bp);
  // The line z = 5 between the rows runs from x 0 to 15, cut by the door of rooms 0 and 3.
  float covered = 0;
  int pieces = 0;
  // For a wall that is not vertical, `line` is its z and `lo` to `hi` its stretch along x. Lines
  // are compared with a tolerance because they are floats.
  for (auto& w : walls)
    if (!w.vertical && std::abs(w.line - 5) < 1e-4f) covered += w.hi - w.lo, ++pieces;
  // One piece on each side of the door. Walls left unmerged between neighbouring rooms would give
  // more.
  EXPECT_EQ(pieces, 2);
  // The ends at the door are marked, so the scene keeps the opening at its full width
  // while the other ends overlap into the corners.
  int doorEnds = 0;
  for (auto& w : walls)
    if (!w.vertical && std::abs(w.line - 5) < 1e-4f) doorEnds += w.loAtDoor + w.hiAtDoor;
  // One marked end on each side of the opening; the outer ends at x 0 and 15 must not be marked.
  EXPECT_EQ(doorEnds, 2);
  // The opening is 1.4 wide, so 13.6 of the 15 remain as wall.
  EXPECT_NEAR(covered, 15 - 1.4f, 1e-4f);
  // No two pieces overlap on one line.
  for (size_t i = 0; i < walls.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (walls[i].vertical == walls[j].vertical && std::abs(walls[i].line - walls[j].line) < 1e-4f)
        EXPECT_LE(std::min(walls[i].hi, walls[j].hi) - std::max(walls[i].lo, walls[j].lo), 1e-4f);
}

TEST(MapBuilder, TheGamesBlueprintsPassAgainstTheGamesCatalogue) {
  namespace fs = std::filesystem;
  Report catReport;
  Catalogue cat = ReadCatalogue(std::string(HS_SOURCE_CONTENT_DIR) + "/Data", catReport);
  // Stops the test here if either table is absent, before any blueprint is compared with it.
  ASSERT_TRUE(cat.haveMaps && cat.haveRoomTypes);
  int maps = 0;
  // Takes every entry directly inside Maps as a blueprint, so a new map is covered without
  // touching this test, and any other kind of file put there would be read as one too.
  for (auto& e : fs::directory_iterator(fs::path(HS_SOURCE_CONTENT_DIR) / "Maps")) {
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    Report r;
    // The path is passed as the name so that a failure tells which map it came from.
    Blueprint bp = ReadBlueprint(ss.str(), e.path().string(), r);
    if (r.ok()) Validate(bp, cat, r);
    EXPECT_TRUE(r.ok()) << Joined(r.errors);
    EXPECT_GE(bp.rooms.size(), 6u);
    EXPECT_LE(bp.rooms.size(), 12u);
    ++maps;
  }
  // Keeps the test from passing on an empty or nearly empty folder, where the loop would check
  // little or nothing.
  EXPECT_GE(maps, 4);
}
