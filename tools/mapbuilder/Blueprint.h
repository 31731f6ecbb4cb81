#pragma once
// A map blueprint: the compact, hand-written description of one map (rooms on a floor
// plan, doors between them, room types, object spots, point lists, raised platforms with a
// jump, the overview camera and the gate exit), and what the builder derives from it.
//
// Coordinates are metres on the floor plan: x to the right, z forward. Anything tied to a
// room is written relative to the room's centre as [roomId, dx, dz]; a free point is [x, z].
// docs/MAPS.md describes every field.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mapbuilder {

struct Vec2 {
  float x = 0, z = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// Axis-aligned rectangle on the floor plan.
struct Rect {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  float width() const { return x1 - x0; }
  float depth() const { return z1 - z0; }
  Vec2 centre() const { return {(x0 + x1) * 0.5f, (z0 + z1) * 0.5f}; }
  bool Contains(Vec2 p, float margin = 0) const {
    return p.x >= x0 + margin && p.x <= x1 - margin && p.z >= z0 + margin && p.z <= z1 - margin;
  }
};

struct Prop {
  std::string mesh;      // resource path of a mesh, e.g. "Meshes/Sofa"
  std::string color;     // optional tint
  Vec2 at;               // world position of its centre
  Vec3 size{1, 1, 1};    // footprint and height of its collider
  float yaw = 0;         // degrees: 0 or 90 turn the footprint; other angles keep it
  std::string where;     // blueprint path, for messages
};

struct Platform {
  Rect rect;             // world rectangle
  float height = 1;
  std::string color;
  std::string where;
};

struct Room {
  int id = 0;
  std::string name;
  int type = 0;
  Rect rect;
  std::string floorColor;
  std::vector<Vec2> spots;  // world positions
  std::vector<std::string> spotWhere;
  std::vector<Prop> props;
  std::vector<Platform> platforms;
  std::string where;
};

// An opening in a wall line: between two rooms, or from a room to the yard.
struct Door {
  int roomA = -1, roomB = -1;  // roomB -1: an exit to the yard
  bool vertical = false;       // the wall line runs along z (constant x)
  float line = 0;              // x of a vertical line, z of a horizontal one
  float lo = 0, hi = 0;        // the opening along the line
  std::string where;
};

struct Point {
  Vec3 pos;
  int room = -1;  // the room it lies in, -1 in the yard
  std::string where;
};

struct Jump {
  Point from, to;
  std::string where;
};

struct Camera {
  Vec3 position;
  Vec3 lookAt;
  float fov = 55;
};

struct Blueprint {
  std::string file;       // where it was read from, for messages
  std::string name;       // root object and scene name part: "House" -> Scenes/MapHouse
  std::string mapName;    // catalogue MapName this map is built for
  float wallHeight = 2.6f;
  float wallThickness = 0.2f;
  std::string wallColor = "#EDE6DA";
  std::string groundColor = "#8DB36B";
  std::string sunColor = "#FFF3DC";
  float sunIntensity = 1.0f;
  Vec3 sunRotation{50, -30, 0};
  std::optional<Rect> yard;
  std::vector<Room> rooms;
  std::vector<Door> doors;
  int startRoom = 0;
  std::map<std::string, std::vector<Point>> points;  // by MapControllerTolvik field name
  std::vector<Point> playerHiderSpawns;
  Point gateExit;
  std::vector<Jump> jumps;
  Camera overview;

  const Room* FindRoom(int id) const {
    for (auto& r : rooms)
      if (r.id == id) return &r;
    return nullptr;
  }
};

// The catalogue row a map is checked against (read from Data/MapDatabase.json).
struct MapRow {
  std::string MapName;
  int MapId = 0;
  int NumHider = 0;
  int NumSeeker = 0;
  int NumItemCollect = 0;
  int NumGate = 0;
};

struct Catalogue {
  bool haveMaps = false;
  bool haveRoomTypes = false;
  std::vector<MapRow> maps;
  std::vector<int> roomTypes;
};

// Problems found in a blueprint, each "file: /json/path: what is wrong".
struct Report {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  bool ok() const { return errors.empty(); }
};

// The point lists of MapControllerTolvik, in the order its fields are declared.
extern const std::vector<std::string> kPointLists;

// Reads a blueprint. Shape errors (missing or mistyped fields) go to the report; the
// result is only usable when report.ok().
Blueprint ReadBlueprint(const std::string& jsonText, const std::string& file, Report& report);
// Reads the tables it checks against from a content "Data" folder; absent files leave the
// matching `have` flag false.
Catalogue ReadCatalogue(const std::string& dataDir, Report& report);
// Checks the geometry, the room graph, the point lists and the counts the match needs.
void Validate(const Blueprint& bp, const Catalogue& cat, Report& report);
// The scene file text (JSON) for a valid blueprint.
std::string WriteScene(const Blueprint& bp);
// "Scenes/Map" + name.
std::string ScenePath(const Blueprint& bp);

// Derived geometry, exposed for tests and the writer.
struct WallPiece {
  bool vertical = false;
  float line = 0, lo = 0, hi = 0;
  bool loAtDoor = false, hiAtDoor = false;  // the end is the edge of a door opening
};
std::vector<WallPiece> BuildWalls(const Blueprint& bp);
// Height of the walkable surface at a floor-plan position (a platform top or 0).
float FloorHeight(const Blueprint& bp, Vec2 p);

}  // namespace mapbuilder
