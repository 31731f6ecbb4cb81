// Reading blueprints and the catalogue tables they are checked against.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Blueprint.h"

namespace mapbuilder {

using nlohmann::json;

// Turns blueprint JSON into a Blueprint, loads the catalogue tables and looks up floor heights.
// Reader wraps the JSON access and files each problem with its path in the shared report, so
// reading goes on and gathers further ones. The order in ReadBlueprint matters: wall thickness and
// rooms come before doors and points, which look rooms up by id and use their rectangles, and
// heights come last, when the platforms are known. Offsets from a room's centre become world
// positions here, so later code sees only world coordinates.
const std::vector<std::string> kPointLists = {"SpawnSeekerPos",      "SpawnHiderPos", "StartSeekerPos", "ItemSpawnPos",
                                              "CollectItemSpawnPos", "GateOpenPos"};

namespace {

// Reads fields of one JSON object, reporting every problem with its path.
class Reader {
 public:
  // Copies the file name but keeps a reference to the report, which must outlive the reader.
  Reader(const std::string& file, Report& report) : file_(file), report_(report) {}

  void Error(const std::string& path, const std::string& what) { report_.errors.push_back(file_ + ": " + path + ": " + what); }
  void Warning(const std::string& path, const std::string& what) {
    report_.warnings.push_back(file_ + ": " + path + ": " + what);
  }

  static std::string Describe(const json& j) {
    std::string s = j.dump();
    // A longer value is cut to 37 characters plus three dots, 40 in all, to keep messages short.
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
  }

  // A JSON null counts as absent, so an optional field set to null keeps its default. If obj is
  // not an object the result is null without a message, and a caller that wants one tests for it
  // first, as ReadRoom does. The pointer leads into the parsed document and is good only while
  // that lives.
  const json* Member(const json& obj, const std::string& path, const char* key, bool required) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
      if (required) Error(path + "/" + key, "missing");
      return nullptr;
    }
    return &*it;
  }

  // out is written only on success, so the default a caller put there survives a bad value. Int,
  // String and Color keep the same rule.
  bool Number(const json& j, const std::string& path, float* out) {
    if (!j.is_number()) {
      Error(path, "expected a number, found " + Describe(j));
      return false;
    }
    *out = j.get<float>();
    return true;
  }
  bool Int(const json& j, const std::string& path, int* out) {
    // 3.0 is a floating-point value to the JSON library and is refused here; only 3 will do.
    if (!j.is_number_integer()) {
      Error(path, "expected a whole number, found " + Describe(j));
      return false;
    }
    *out = j.get<int>();
    return true;
  }
  bool String(const json& j, const std::string& path, std::string* out) {
    if (!j.is_string()) {
      Error(path, "expected a text, found " + Describe(j));
      return false;
    }
    *out = j.get<std::string>();
    return true;
  }
  bool Color(const json& j, const std::string& path, std::string* out) {
    std::string s;
    if (!String(j, path, &s)) return false;
    // Accepts six hex digits after the #, or eight. The cast matters because isxdigit is undefined
    // for a negative char.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!ok) {
      Error(path, "expected a colour \"#RRGGBB\", found " + Describe(j));
      return false;
    }
    *out = s;
    return true;
  }
  bool Numbers(const json& j, const std::string& path, size_t n, float* out, const char* shape) {
    if (!j.is_array() || j.size() != n) {
      Error(path, std::string("expected ") + shape + ", found " + Describe(j));
      return false;
    }
    bool ok = true;
    // Number stands before && ok so that it runs for the remaining elements after a failure and
    // reports each bad one. Good elements are stored even when the result is false.
    for (size_t i = 0; i < n; ++i) ok = Number(j[i], path + "/" + std::to_string(i), &out[i]) && ok;
    return ok;
  }

  void OptNumber(const json& obj, const std::string& path, const char* key, float* out) {
    // An absent field leaves out alone, and a mistyped one is reported and leaves it alone too.
    if (auto m = Member(obj, path, key, false)) Number(*m, path + "/" + key, out);
  }
  void OptColor(const json& obj, const std::string& path, const char* key, std::string* out) {
    if (auto m = Member(obj, path, key, false)) Color(*m, path + "/" + key, out);
  }
  bool RectField(const json& j, const std::string& path, Rect* out) {
    float v[4];
    if (!Numbers(j, path, 4, v, "a rectangle [x0, z0, x1, z1]")) return false;
    *out = {v[0], v[1], v[2], v[3]};
    // out is already assigned at this point, so an inverted rectangle still reaches the caller
    // along with the false result. ReadRoom passes the room's own rect, while the yard and the
    // platforms use a local and copy it only on success.
    if (out->x1 <= out->x0 || out->z1 <= out->z0) {
      Error(path, "the rectangle is empty or inverted: x1 must exceed x0 and z1 must exceed z0");
      return false;
    }
    return true;
  }

 private:
  std::string file_;
  Report& report_;
};

// The room's rectangle must have been read before, because at is an offset from its centre. In a
// room from (2, 0) to (8, 4) the centre is (5, 2), and [1, -1] puts the prop at (6, 1).
void ReadProp(Reader& r, const json& j, const std::string& path, const Room& room, Prop* out) {
  out->where = path;
  if (auto m = r.Member(j, path, "mesh", true)) r.String(*m, path + "/mesh", &out->mesh);
  r.OptColor(j, path, "color", &out->color);
  // These zeros leave a prop whose at is missing in the middle of the room; the error is in the
  // report by then.
  float at[2] = {0, 0};
  if (auto m = r.Member(j, path, "at", true)) r.Numbers(*m, path + "/at", 2, at, "[dx, dz] from the room centre");
  Vec2 c = room.rect.centre();
  out->at = {c.x + at[0], c.z + at[1]};
  float size[3] = {1, 1, 1};
  if (auto m = r.Member(j, path, "size", true)) r.Numbers(*m, path + "/size", 3, size, "[width, height, depth]");
  out->size = {size[0], size[1], size[2]};
  r.OptNumber(j, path, "yaw", &out->yaw);
}

void ReadRoom(Reader& r, const json& j, const std::string& path, Room* room) {
  room->where = path;
  if (!j.is_object()) {
    r.Error(path, "expected a room object");
    return;
  }
  if (auto m = r.Member(j, path, "id", true)) r.Int(*m, path + "/id", &room->id);
  if (auto m = r.Member(j, path, "name", true)) r.String(*m, path + "/name", &room->name);
  if (auto m = r.Member(j, path, "type", true)) r.Int(*m, path + "/type", &room->type);
  if (auto m = r.Member(j, path, "rect", true)) r.RectField(*m, path + "/rect", &room->rect);
  room->floorColor = "#D8C8A8";
  r.OptColor(j, path, "floor", &room->floorColor);
  // Spots, props and platforms are all offset from this centre, which is why rect is read above
  // them.
  Vec2 c = room->rect.centre();
  if (auto m = r.Member(j, path, "spots", true)) {
    if (!m->is_array()) r.Error(path + "/spots", "expected a list of [dx, dz] spots");
    else
      for (size_t i = 0; i < m->size(); ++i) {
        std::string p = path + "/spots/" + std::to_string(i);
        float v[2];
        if (r.Numbers((*m)[i], p, 2, v, "a spot [dx, dz] from the room centre")) {
          // spots and spotWhere grow together, since the checker uses one index for both. A bad
          // spot enters neither, and the stored path keeps the position in the JSON list.
          room->spots.push_back({c.x + v[0], c.z + v[1]});
          room->spotWhere.push_back(p);
        }
      }
  }
  if (auto m = r.Member(j, path, "props", false)) {
    if (!m->is_array()) r.Error(path + "/props", "expected a list of props");
    else
      for (size_t i = 0; i < m->size(); ++i) {
        Prop p;
        ReadProp(r, (*m)[i], path + "/props/" + std::to_string(i), *room, &p);
        room->props.push_back(p);
      }
  }
  if (auto m = r.Member(j, path, "platforms", false)) {
    if (!m->is_array()) r.Error(path + "/platforms", "expected a list of platforms");
    else
      for (size_t i = 0; i < m->size(); ++i) {
        std::string p = path + "/platforms/" + std::to_string(i);
        Platform pl;
        pl.where = p;
        const json& pj = (*m)[i];
        if (auto rr = r.Member(pj, p, "rect", true)) {
          Rect rel;
          // Both corners are moved by the centre: around (5, 2), [-1, -1, 1, 1] becomes (4, 1) to
          // (6, 3).
          if (r.RectField(*rr, p + "/rect", &rel)) pl.rect = {c.x + rel.x0, c.z + rel.z0, c.x + rel.x1, c.z + rel.z1};
        }
        if (auto h = r.Member(pj, p, "height", true)) r.Number(*h, p + "/height", &pl.height);
        pl.color = "#B89A74";
        r.OptColor(pj, p, "color", &pl.color);
        room->platforms.push_back(pl);
      }
  }
}

// A point: [roomId, dx, dz] relative to a room's centre, or [x, z] in the yard.
bool ReadPoint(Reader& r, const Blueprint& bp, const json& j, const std::string& path, Point* out) {
  out->where = path;
  // The length alone tells the two forms apart: three numbers name a room, two are a free point.
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) {
    r.Error(path, "expected a point [roomId, dx, dz] or [x, z], found " + Reader::Describe(j));
    return false;
  }
  if (j.size() == 3) {
    int id = 0;
    float d[2];
    if (!r.Int(j[0], path + "/0", &id)) return false;
    if (!r.Number(j[1], path + "/1", &d[0]) || !r.Number(j[2], path + "/2", &d[1])) return false;
    const Room* room = bp.FindRoom(id);
    if (!room) {
      r.Error(path + "/0", "no room has the id " + std::to_string(id));
      return false;
    }
    Vec2 c = room->rect.centre();
    Vec2 p{c.x + d[0], c.z + d[1]};
    // The room is taken as written, even if the offset leads out of it; CheckClear tests that
    // later.
    out->room = id;
    // The height stays 0 until ReadBlueprint lifts the points at its end.
    out->pos = {p.x, 0, p.z};
    return true;
  }
  float v[2];
  if (!r.Number(j[0], path + "/0", &v[0]) || !r.Number(j[1], path + "/1", &v[1])) return false;
  out->pos = {v[0], 0, v[1]};
  out->room = -1;
  // A free point may still lie in a room, and then it is checked like a room point. Edges count as
  // inside and the loop runs on, so on a shared edge the last room in the list wins.
  for (auto& room : bp.rooms)
    if (room.rect.Contains({v[0], v[1]})) out->room = room.id;
  return true;
}

// Finds the wall line two rooms share and the stretch of it they both border.
bool SharedEdge(const Room& a, const Room& b, bool* vertical, float* line, float* lo, float* hi) {
  const float eps = 1e-3f;
  // Writes lo and hi even when it returns false, so they mean something only after a true result.
  auto overlap = [&](float a0, float a1, float b0, float b1) {
    *lo = std::max(a0, b0);
    *hi = std::min(a1, b1);
    return *hi - *lo > eps;
  };
  // One room's east edge has to meet the other's west edge. Rooms (0, 0) to (4, 3) and (4, 1) to
  // (9, 6) share the line x = 4 from z 1 to 3.
  if (std::fabs(a.rect.x1 - b.rect.x0) < eps || std::fabs(b.rect.x1 - a.rect.x0) < eps) {
    *vertical = true;
    *line = std::fabs(a.rect.x1 - b.rect.x0) < eps ? a.rect.x1 : a.rect.x0;
    // Rooms that meet only at a corner have no stretch in common here; they go on to the
    // horizontal test and fail there as well.
    if (overlap(a.rect.z0, a.rect.z1, b.rect.z0, b.rect.z1)) return true;
  }
  if (std::fabs(a.rect.z1 - b.rect.z0) < eps || std::fabs(b.rect.z1 - a.rect.z0) < eps) {
    *vertical = false;
    *line = std::fabs(a.rect.z1 - b.rect.z0) < eps ? a.rect.z1 : a.rect.z0;
    if (overlap(a.rect.x0, a.rect.x1, b.rect.x0, b.rect.x1)) return true;
  }
  return false;
}

void ReadDoor(Reader& r, Blueprint& bp, const json& j, const std::string& path, bool exit) {
  Door d;
  d.where = path;
  // Defaults for a door that gives neither field: 1.4 wide, in the middle of the wall.
  float width = 1.4f, at = 0.5f;
  r.OptNumber(j, path, "width", &width);
  r.OptNumber(j, path, "at", &at);
  if (at < 0 || at > 1) r.Error(path + "/at", "expected a fraction 0 ... 1 along the wall");
  bool vertical = false;
  float line = 0, lo = 0, hi = 0;
  if (!exit) {
    const json* rooms = r.Member(j, path, "rooms", true);
    if (!rooms) return;
    if (!rooms->is_array() || rooms->size() != 2 || !(*rooms)[0].is_number_integer() || !(*rooms)[1].is_number_integer()) {
      r.Error(path + "/rooms", "expected two room ids [a, b]");
      return;
    }
    d.roomA = (*rooms)[0].get<int>();
    d.roomB = (*rooms)[1].get<int>();
    const Room* a = bp.FindRoom(d.roomA);
    const Room* b = bp.FindRoom(d.roomB);
    if (!a || !b) {
      // Names the first of the two ids that was not found.
      r.Error(path + "/rooms", "no room has the id " + std::to_string(a ? d.roomB : d.roomA));
      return;
    }
    if (!SharedEdge(*a, *b, &vertical, &line, &lo, &hi)) {
      r.Error(path + "/rooms", "rooms " + std::to_string(d.roomA) + " (" + a->name + ") and " + std::to_string(d.roomB) +
                                   " (" + b->name + ") do not share a wall");
      return;
    }
  } else {
    int id = 0;
    std::string side;
    if (auto m = r.Member(j, path, "room", true)) r.Int(*m, path + "/room", &id);
    if (auto m = r.Member(j, path, "side", true)) r.String(*m, path + "/side", &side);
    const Room* a = bp.FindRoom(id);
    if (!a) {
      r.Error(path + "/room", "no room has the id " + std::to_string(id));
      return;
    }
    // roomB keeps its -1, which marks the door as an exit to the yard.
    d.roomA = id;
    const Rect& q = a->rect;
    // South is the lower z and west the lower x.
    if (side == "south") vertical = false, line = q.z0, lo = q.x0, hi = q.x1;
    else if (side == "north") vertical = false, line = q.z1, lo = q.x0, hi = q.x1;
    else if (side == "west") vertical = true, line = q.x0, lo = q.z0, hi = q.z1;
    else if (side == "east") vertical = true, line = q.x1, lo = q.z0, hi = q.z1;
    else {
      r.Error(path + "/side", "expected \"north\", \"south\", \"east\" or \"west\"");
      return;
    }
  }
  // Clearance kept at each end of the stretch, so that an opening does not run into a crossing
  // wall. With walls 0.2 thick it is 0.1 + 0.25 = 0.35.
  const float margin = bp.wallThickness * 0.5f + 0.25f;
  // A door 1.4 wide therefore needs 1.4 + 0.7 = 2.1 of wall.
  if (hi - lo < width + 2 * margin) {
    r.Error(path + "/width", "a door " + std::to_string(width) + " wide does not fit the " + std::to_string(hi - lo) +
                                 " of wall the rooms share");
    return;
  }
  // at slides the centre between the two outermost places the margins permit. On a stretch from 0
  // to 5 with width 1.4 and margin 0.35, at 0 gives 1.05, at 1 gives 3.95, and 0.5 gives 2.5, an
  // opening from 1.8 to 3.2.
  float centre = lo + margin + width * 0.5f + at * (hi - lo - 2 * margin - width);
  d.vertical = vertical;
  d.line = line;
  d.lo = centre - width * 0.5f;
  d.hi = centre + width * 0.5f;
  bp.doors.push_back(d);
}

}  // namespace

Blueprint ReadBlueprint(const std::string& jsonText, const std::string& file, Report& report) {
  Blueprint bp;
  bp.file = file;
  Reader r(file, report);
  // The last two arguments turn exceptions off and let the text contain comments. Malformed text
  // comes back as a discarded value, which the next test catches.
  json root = json::parse(jsonText, nullptr, false, true);
  if (root.is_discarded()) {
    r.Error("/", "not valid JSON");
    return bp;
  }
  if (!root.is_object()) {
    r.Error("/", "expected a blueprint object");
    return bp;
  }
  static const std::set<std::string> known = {"name",      "mapName",   "wallHeight",  "wallThickness",
                                              "wallColor", "ground",    "sun",         "yard",
                                              "rooms",     "doors",     "exits",       "startRoom",
                                              "points",    "playerHiderSpawns",        "gateExit",
                                              "jumps",     "overview"};
  // Keys that begin with an underscore pass, which leaves room for notes in a blueprint. A new
  // top-level field has to be added to known as well, or it is refused here. Keys inside rooms,
  // doors and other nested objects are not looked at.
  for (auto it = root.begin(); it != root.end(); ++it)
    if (!it.key().empty() && it.key()[0] != '_' && !known.count(it.key()))
      r.Error("/" + it.key(), "unknown field (a typo?)");

  if (auto m = r.Member(root, "", "name", true)) r.String(*m, "/name", &bp.name);
  if (!bp.name.empty() &&
      !std::all_of(bp.name.begin(), bp.name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
    r.Error("/name", "use letters and digits only: it becomes the scene file name");
  if (auto m = r.Member(root, "", "mapName", true)) r.String(*m, "/mapName", &bp.mapName);
  r.OptNumber(root, "", "wallHeight", &bp.wallHeight);
  r.OptNumber(root, "", "wallThickness", &bp.wallThickness);
  r.OptColor(root, "", "wallColor", &bp.wallColor);
  r.OptColor(root, "", "ground", &bp.groundColor);
  if (auto sun = r.Member(root, "", "sun", false)) {
    r.OptColor(*sun, "/sun", "color", &bp.sunColor);
    r.OptNumber(*sun, "/sun", "intensity", &bp.sunIntensity);
    if (auto rot = r.Member(*sun, "/sun", "rotation", false)) {
      float v[3];
      if (r.Numbers(*rot, "/sun/rotation", 3, v, "Euler angles [x, y, z]")) bp.sunRotation = {v[0], v[1], v[2]};
    }
  }
  if (auto m = r.Member(root, "", "yard", false)) {
    Rect y;
    // A bad rectangle leaves yard unset, and the checker then treats the map as having none.
    if (r.RectField(*m, "/yard", &y)) bp.yard = y;
  }

  if (auto m = r.Member(root, "", "rooms", true)) {
    if (!m->is_array()) r.Error("/rooms", "expected a list of rooms");
    else
      for (size_t i = 0; i < m->size(); ++i) {
        Room room;
        ReadRoom(r, (*m)[i], "/rooms/" + std::to_string(i), &room);
        // A room with errors is added too. That keeps the indices equal to those of the JSON list,
        // which CheckRooms relies on when it names /rooms/ and a number.
        bp.rooms.push_back(room);
      }
  }
  if (auto m = r.Member(root, "", "doors", true)) {
    if (!m->is_array()) r.Error("/doors", "expected a list of doors");
    else
      for (size_t i = 0; i < m->size(); ++i) ReadDoor(r, bp, (*m)[i], "/doors/" + std::to_string(i), false);
  }
  // Exits join the same list as the doors, so walls are cut and doorways kept clear for both
  // alike.
  if (auto m = r.Member(root, "", "exits", false)) {
    if (!m->is_array()) r.Error("/exits", "expected a list of exits");
    else
      for (size_t i = 0; i < m->size(); ++i) ReadDoor(r, bp, (*m)[i], "/exits/" + std::to_string(i), true);
  }
  if (auto m = r.Member(root, "", "startRoom", true)) r.Int(*m, "/startRoom", &bp.startRoom);

  if (auto pts = r.Member(root, "", "points", true)) {
    if (!pts->is_object()) r.Error("/points", "expected an object of point lists");
    else {
      for (auto it = pts->begin(); it != pts->end(); ++it)
        if (std::find(kPointLists.begin(), kPointLists.end(), it.key()) == kPointLists.end())
          r.Error("/points/" + it.key(), "unknown point list (a typo?)");
      for (const std::string& name : kPointLists) {
        std::string path = "/points/" + name;
        // Creates the entry before the field is looked up, so all the names in kPointLists are in
        // the map even if a list is missing or mistyped.
        auto& list = bp.points[name];
        const json* l = r.Member(*pts, "/points", name.c_str(), true);
        if (!l) continue;
        if (!l->is_array()) {
          r.Error(path, "expected a list of points");
          continue;
        }
        for (size_t i = 0; i < l->size(); ++i) {
          Point p;
          // Unreadable points are left out, while the paths of the others still carry their index
          // in the JSON.
          if (ReadPoint(r, bp, (*l)[i], path + "/" + std::to_string(i), &p)) list.push_back(p);
        }
      }
    }
  }
  if (auto l = r.Member(root, "", "playerHiderSpawns", true)) {
    if (!l->is_array()) r.Error("/playerHiderSpawns", "expected a list of [roomId, dx, dz] points");
    else
      for (size_t i = 0; i < l->size(); ++i) {
        std::string path = "/playerHiderSpawns/" + std::to_string(i);
        // ReadPoint would also take two numbers as a free point, so the three-number form is
        // enforced before the call.
        if (!(*l)[i].is_array() || (*l)[i].size() != 3) {
          r.Error(path, "expected [roomId, dx, dz]: a player spawn names the room it lies in");
          continue;
        }
        Point p;
        if (ReadPoint(r, bp, (*l)[i], path, &p)) bp.playerHiderSpawns.push_back(p);
      }
  }
  // The result is not needed: a failure is in the report, and the exit may lie in a room or in the
  // yard.
  if (auto g = r.Member(root, "", "gateExit", true)) ReadPoint(r, bp, *g, "/gateExit", &bp.gateExit);
  if (auto l = r.Member(root, "", "jumps", true)) {
    if (!l->is_array()) r.Error("/jumps", "expected a list of jumps");
    else
      for (size_t i = 0; i < l->size(); ++i) {
        std::string path = "/jumps/" + std::to_string(i);
        Jump jmp;
        jmp.where = path;
        bool ok = true;
        // ReadPoint stands before && ok, so both ends are read and both can be reported. The jump
        // is kept only if both are good.
        if (auto f = r.Member((*l)[i], path, "from", true)) ok = ReadPoint(r, bp, *f, path + "/from", &jmp.from) && ok;
        else ok = false;
        if (auto t = r.Member((*l)[i], path, "to", true)) ok = ReadPoint(r, bp, *t, path + "/to", &jmp.to) && ok;
        else ok = false;
        if (ok) bp.jumps.push_back(jmp);
      }
  }
  if (auto cam = r.Member(root, "", "overview", true)) {
    float v[3];
    if (auto p = r.Member(*cam, "/overview", "position", true))
      if (r.Numbers(*p, "/overview/position", 3, v, "[x, y, z]")) bp.overview.position = {v[0], v[1], v[2]};
    if (auto p = r.Member(*cam, "/overview", "lookAt", true))
      if (r.Numbers(*p, "/overview/lookAt", 3, v, "[x, y, z]")) bp.overview.lookAt = {v[0], v[1], v[2]};
    r.OptNumber(*cam, "/overview", "fov", &bp.overview.fov);
  }

  // Heights of points come from what they stand on.
  auto lift = [&](Point& p) { p.pos.y = FloorHeight(bp, {p.pos.x, p.pos.z}); };
  // Has to wait for the rooms, since it searches their platforms. A point on a platform 1.2 high
  // gets y = 1.2, one on the floor or in the yard 0, and CheckJumps compares these heights.
  for (auto& [name, list] : bp.points)
    for (auto& p : list) lift(p);
  for (auto& p : bp.playerHiderSpawns) lift(p);
  lift(bp.gateExit);
  for (auto& j : bp.jumps) {
    lift(j.from);
    lift(j.to);
  }
  return bp;
}

Catalogue ReadCatalogue(const std::string& dataDir, Report& report) {
  Catalogue cat;
  namespace fs = std::filesystem;
  // Returns false both for an absent file, which is no error here, and for a malformed one, which
  // is reported. Either way the matching have flag stays false.
  auto load = [&](const char* name, json* out) {
    fs::path p = fs::path(dataDir) / name;
    std::ifstream in(p);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    *out = json::parse(ss.str(), nullptr, false, true);
    // The object test must come first, because looking up a text key in an array or a number
    // throws. On an object without Data the lookup adds a null, which then fails is_array.
    if (out->is_discarded() || !out->is_object() || !(*out)["Data"].is_array()) {
      report.errors.push_back(p.string() + ": not a readable table (expected {\"Data\": [...]})");
      return false;
    }
    return true;
  };
  json maps, rooms;
  if (load("MapDatabase.json", &maps)) {
    cat.haveMaps = true;
    for (auto& row : maps["Data"]) {
      MapRow m;
      // The default covers a missing key only; a row must be an object, and a field that is
      // present must have the expected type.
      m.MapName = row.value("MapName", "");
      m.MapId = row.value("MapId", 0);
      m.NumHider = row.value("NumHider", 0);
      m.NumSeeker = row.value("NumSeeker", 0);
      m.NumItemCollect = row.value("NumItemCollect", 0);
      m.NumGate = row.value("NumGate", 0);
      cat.maps.push_back(m);
    }
  }
  if (load("RoomMatchDatabase.json", &rooms)) {
    cat.haveRoomTypes = true;
    // A row without RoomType is stored as -1.
    for (auto& row : rooms["Data"]) cat.roomTypes.push_back(row.value("RoomType", -1));
  }
  return cat;
}

// Takes the first platform in room order that contains p, so where two overlap the earlier one
// decides. The edge counts as on the platform; the checker is what keeps points away from it.
float FloorHeight(const Blueprint& bp, Vec2 p) {
  for (auto& r : bp.rooms)
    for (auto& pl : r.platforms)
      if (pl.rect.Contains(p)) return pl.height;
  return 0;
}

std::string ScenePath(const Blueprint& bp) { return "Scenes/Map" + bp.name; }

}  // namespace mapbuilder
