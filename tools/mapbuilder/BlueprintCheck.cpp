// Checking a blueprint: geometry, the room graph, point lists and the counts a match needs.
#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <sstream>

#include "Blueprint.h"

namespace mapbuilder {

namespace {

// Judges a parsed blueprint and turns its rooms and doors into wall pieces. Validate runs a
// Checker, which appends problems to the report instead of stopping, so one pass can show many of
// them. Positions go through CheckPoint and CheckClear, which rest on the rectangle and distance
// helpers at the top. Point heights must be filled in beforehand, because the jump check compares
// them. BuildWalls stands apart: it reads only rooms and doors and reports nothing.
std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
std::string At(Vec2 p) { return "(" + Num(p.x) + ", " + Num(p.z) + ")"; }
float Dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Distance from a point to a door opening (a segment on its wall line).
float DistToDoor(const Door& d, Vec2 p) {
  // a and b are the two ends of the opening; on a vertical line x is fixed and lo to hi runs along
  // z.
  Vec2 a = d.vertical ? Vec2{d.line, d.lo} : Vec2{d.lo, d.line};
  Vec2 b = d.vertical ? Vec2{d.line, d.hi} : Vec2{d.hi, d.line};
  // t is how far along the opening p falls, and the clamp makes positions beyond an end measure to
  // that end. For a door on x = 4 from z 1 to 3 and p (5, 4), t = 1.5 becomes 1, q is (4, 3) and
  // the distance about 1.41. The opening needs a length, since it is the divisor.
  float t = d.vertical ? (p.z - a.z) / (b.z - a.z) : (p.x - a.x) / (b.x - a.x);
  t = std::clamp(t, 0.0f, 1.0f);
  Vec2 q{a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t};
  return Dist(p, q);
}

// Footprint of a prop on the plan (yaw 90 / 270 swaps width and depth).
Rect Footprint(const Prop& p) {
  float w = p.size.x, d = p.size.z;
  // Rounds to the nearest quarter turn, and & 3 folds full and negative turns: 270 gives 3, -90
  // gives -1 & 3 = 3, and both swap. 30 rounds to 0 and keeps the footprint, 60 rounds to 1 and
  // swaps it.
  int q = static_cast<int>(std::lround(p.yaw / 90.0f)) & 3;
  if (q == 1 || q == 3) std::swap(w, d);
  return {p.at.x - w / 2, p.at.z - d / 2, p.at.x + w / 2, p.at.z + d / 2};
}

// Each axis adds only the amount by which p lies beyond the nearer side, so a point inside or on
// the edge gets 0. For a rectangle from 0 to 2 on both axes, (5, 6) gives 3 and 4, so 5.
float DistToRect(const Rect& r, Vec2 p) {
  float dx = std::max({r.x0 - p.x, 0.0f, p.x - r.x1});
  float dz = std::max({r.z0 - p.z, 0.0f, p.z - r.z1});
  return std::hypot(dx, dz);
}

// Both axes must overlap by more than eps. Rooms spanning x 0 to 4 and 4 to 8 share an extent of 0
// and merely touch, as neighbours with a common wall must be able to.
bool Overlaps(const Rect& a, const Rect& b, float eps = 1e-3f) {
  return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > eps && std::min(a.z1, b.z1) - std::max(a.z0, b.z0) > eps;
}

// A positive margin shrinks outer on all sides. The 1e-4 lets a rectangle that sits exactly on the
// margin pass despite float rounding.
bool Inside(const Rect& outer, const Rect& inner, float margin = 0) {
  return inner.x0 >= outer.x0 + margin - 1e-4f && inner.x1 <= outer.x1 - margin + 1e-4f &&
         inner.z0 >= outer.z0 + margin - 1e-4f && inner.z1 <= outer.z1 - margin + 1e-4f;
}

// Holds references only, so the blueprint, the catalogue and the report must outlive it.
class Checker {
 public:
  Checker(const Blueprint& bp, const Catalogue& cat, Report& report) : bp_(bp), cat_(cat), report_(report) {}

  // A failed check does not stop the ones after it, so they must cope with a blueprint that
  // already has errors. The order here is the order of the messages.
  void Run() {
    CheckRooms();
    CheckDoorsAndGraph();
    for (auto& room : bp_.rooms) CheckRoomContents(room);
    CheckPoints();
    CheckJumps();
    CheckCatalogue();
    if (bp_.overview.position.y <= bp_.overview.lookAt.y)
      Warning("/overview", "the overview camera does not look down on the map");
  }

 private:
  void Error(const std::string& path, const std::string& what) { report_.errors.push_back(bp_.file + ": " + path + ": " + what); }
  void Warning(const std::string& path, const std::string& what) {
    report_.warnings.push_back(bp_.file + ": " + path + ": " + what);
  }
  std::string RoomName(const Room& r) const { return "room " + std::to_string(r.id) + " (" + r.name + ")"; }

  void CheckRooms() {
    int n = static_cast<int>(bp_.rooms.size());
    if (n < 6 || n > 12) Error("/rooms", "a map has 6 to 12 rooms; this one has " + std::to_string(n));
    std::set<int> types;
    // Remembers the index of the first room with each id. On a duplicate, emplace leaves that
    // entry alone, so the message can point to the earlier room.
    std::map<int, size_t> ids;
    for (size_t i = 0; i < bp_.rooms.size(); ++i) {
      const Room& r = bp_.rooms[i];
      types.insert(r.type);
      if (r.id < 0) Error(r.where + "/id", "room ids are 0 or more");
      auto [it, fresh] = ids.emplace(r.id, i);
      if (!fresh) Error(r.where + "/id", "the id " + std::to_string(r.id) + " is already used by /rooms/" + std::to_string(it->second));
      if (r.rect.width() < 2.5f || r.rect.depth() < 2.5f)
        Error(r.where + "/rect", "a room is at least 2.5 x 2.5; this one is " + Num(r.rect.width()) + " x " + Num(r.rect.depth()));
      // Comparing with earlier rooms only reports each overlapping pair once.
      for (size_t j = 0; j < i; ++j)
        if (Overlaps(r.rect, bp_.rooms[j].rect))
          Error(r.where + "/rect", RoomName(r) + " overlaps " + RoomName(bp_.rooms[j]));
      if (bp_.yard && !Inside(*bp_.yard, r.rect)) Error(r.where + "/rect", RoomName(r) + " reaches outside the yard");
    }
    // The test of n keeps types.begin() from being read on an empty set.
    if (n > 0 && types.size() < 2) Error("/rooms", "use several room types; every room here has type " + std::to_string(*types.begin()));
    if (!bp_.FindRoom(bp_.startRoom)) Error("/startRoom", "no room has the id " + std::to_string(bp_.startRoom));
  }

  void CheckDoorsAndGraph() {
    for (size_t i = 0; i < bp_.doors.size(); ++i)
      for (size_t j = 0; j < i; ++j) {
        const Door &a = bp_.doors[i], &b = bp_.doors[j];
        // A negative difference is the gap between two doors on one wall line. Doors 1 to 2 and
        // 2.2 to 3 give 2 - 2.2 = -0.2, which is above -0.3 and an error; a gap of 0.5 passes.
        if (a.vertical == b.vertical && std::fabs(a.line - b.line) < 1e-3f && std::min(a.hi, b.hi) - std::max(a.lo, b.lo) > -0.3f)
          Error(a.where, "this door overlaps or touches the door at " + b.where);
      }
    // Every room must be reachable from the start room.
    std::map<int, std::vector<int>> links;
    // Exits have roomB -1 and make no link, so a room that can be entered only from the yard
    // counts as unreachable.
    for (auto& d : bp_.doors)
      if (d.roomB >= 0) {
        links[d.roomA].push_back(d.roomB);
        links[d.roomB].push_back(d.roomA);
      }
    std::set<int> seen{bp_.startRoom};
    std::queue<int> q;
    q.push(bp_.startRoom);
    while (!q.empty()) {
      int r = q.front();
      q.pop();
      // insert succeeds only the first time a room is met, which ends the search even when doors
      // form a ring.
      for (int n : links[r])
        if (seen.insert(n).second) q.push(n);
    }
    for (auto& r : bp_.rooms)
      if (!seen.count(r.id)) Error(r.where, RoomName(r) + " cannot be reached from the start room through doors");
  }

  // Something standing at p: clear of walls, props, platforms and doorways.
  // Objects drawn at spots are up to a bed long: spots keep a metre from the walls.
  bool CheckClear(const Room& room, Vec2 p, const std::string& where, const char* what, bool allowPlatform, bool isSpot = false) {
    // Rect edges are wall lines, so half the wall thickness is taken off the room first. With
    // walls 0.2 thick a point keeps 0.1 + 0.45 = 0.55 and a spot 1.1.
    const float wallMargin = bp_.wallThickness * 0.5f + (isSpot ? 1.0f : 0.45f);
    // The checks stop at the first problem, so a position gets at most one error from here;
    // CheckPoint uses the false result to skip its own test.
    if (!room.rect.Contains(p, wallMargin)) {
      Error(where, std::string(what) + " at " + At(p) + " is not inside " + RoomName(room) + " (keep " + Num(wallMargin) +
                       " from its walls)");
      return false;
    }
    for (auto& prop : room.props)
      if (DistToRect(Footprint(prop), p) < 0.45f) {
        Error(where, std::string(what) + " at " + At(p) + " stands in the prop at " + prop.where);
        return false;
      }
    for (auto& pl : room.platforms) {
      // on means at least 0.3 inside the edge, near means within 0.45 of the platform or on it.
      // Where platforms are allowed only the band between fails: for a platform ending at x = 2, a
      // point well inside passes, 1.8 and 2.3 fail, and 2.5 is clear again.
      bool on = pl.rect.Contains(p, 0.3f);
      bool near = DistToRect(pl.rect, p) < 0.45f;
      if (allowPlatform ? (near && !on) : near) {
        Error(where, std::string(what) + " at " + At(p) + (allowPlatform ? " is on the edge of the platform at " : " is on or beside the platform at ") +
                         pl.where);
        return false;
      }
    }
    // Only this room's own doors count, exits included.
    for (auto& d : bp_.doors)
      if ((d.roomA == room.id || d.roomB == room.id) && DistToDoor(d, p) < 1.0f) {
        Error(where, std::string(what) + " at " + At(p) + " blocks the doorway at " + d.where);
        return false;
      }
    return true;
  }

  void CheckRoomContents(const Room& room) {
    for (size_t i = 0; i < room.spots.size(); ++i) {
      // The result is not used, so a rejected spot is still compared with its neighbours.
      CheckClear(room, room.spots[i], room.spotWhere[i], "the spot", false, true);
      for (size_t j = 0; j < i; ++j)
        if (Dist(room.spots[i], room.spots[j]) < 1.1f)
          Error(room.spotWhere[i], "the spot is closer than 1.1 to " + room.spotWhere[j] + ": objects would overlap");
    }
    for (auto& prop : room.props) {
      Rect f = Footprint(prop);
      if (!Inside(room.rect, f, bp_.wallThickness * 0.5f)) Error(prop.where, "the prop reaches into the walls of " + RoomName(room));
      // Measures from the middle of the opening to the footprint, whereas CheckClear measures to
      // the nearest part of the opening.
      for (auto& d : bp_.doors)
        if ((d.roomA == room.id || d.roomB == room.id) && DistToRect(f, d.vertical ? Vec2{d.line, (d.lo + d.hi) / 2} : Vec2{(d.lo + d.hi) / 2, d.line}) < 1.0f)
          Error(prop.where, "the prop blocks the doorway at " + d.where);
      if (prop.size.x <= 0 || prop.size.y <= 0 || prop.size.z <= 0) Error(prop.where + "/size", "sizes are positive");
    }
    for (auto& pl : room.platforms) {
      if (!Inside(room.rect, pl.rect, bp_.wallThickness * 0.5f)) Error(pl.where, "the platform reaches into the walls of " + RoomName(room));
      if (pl.height < 0.6f || pl.height > 2.0f)
        Error(pl.where + "/height", "a platform is 0.6 to 2 high (lower ones are walked onto, not jumped)");
    }
  }

  // A point of a list: on a floor, clear of walls and furniture.
  void CheckPoint(const Point& p, const char* what) {
    Vec2 q{p.pos.x, p.pos.z};
    if (p.room >= 0) {
      const Room* room = bp_.FindRoom(p.room);
      // CheckClear has reported its finding by now, so the point is not reported a second time for
      // an object spot.
      if (!room || !CheckClear(*room, q, p.where, what, true)) return;
      for (size_t i = 0; i < room->spots.size(); ++i)
        if (Dist(room->spots[i], q) < 0.7f) {
          Error(p.where, std::string(what) + " at " + At(q) + " is on the object spot " + room->spotWhere[i]);
          return;
        }
      return;
    }
    // Without a yard, a point outside the rooms is an error wherever it lies.
    if (!bp_.yard || !bp_.yard->Contains(q, 0.5f)) {
      Error(p.where, std::string(what) + " at " + At(q) + " lies in no room and not in the yard");
      return;
    }
    // Keeps the same 0.45 from the outer wall faces as points inside a room keep from the inner
    // ones.
    for (auto& room : bp_.rooms)
      if (DistToRect(room.rect, q) < bp_.wallThickness * 0.5f + 0.45f)
        Error(p.where, std::string(what) + " at " + At(q) + " is against the outside wall of " + RoomName(room));
  }

  void CheckPoints() {
    for (auto& [name, list] : bp_.points)
      for (auto& p : list) CheckPoint(p, "the point");
    if (bp_.playerHiderSpawns.empty()) Error("/playerHiderSpawns", "at least one spawn point for the player hider");
    for (auto& p : bp_.playerHiderSpawns) CheckPoint(p, "the player spawn");
    CheckPoint(bp_.gateExit, "the gate exit");
    // ReadBlueprint creates this entry even when the field is absent, so an empty list is what has
    // to be caught.
    auto items = bp_.points.find("ItemSpawnPos");
    if (items != bp_.points.end() && items->second.empty()) Error("/points/ItemSpawnPos", "at least one point for the power-up pickups");
  }

  void CheckJumps() {
    if (bp_.jumps.empty()) Error("/jumps", "every map has at least one jump onto a platform or across a gap");
    for (auto& j : bp_.jumps) {
      CheckPoint(j.from, "the jump start");
      CheckPoint(j.to, "the jump end");
      // Spans are measured on the floor plan alone; the height difference is judged separately.
      Vec2 a{j.from.pos.x, j.from.pos.z}, b{j.to.pos.x, j.to.pos.z};
      // A step from the floor at 0 to the lowest permitted platform, 0.6, passes the 0.5 limit,
      // while two points on the floor differ by 0 and fail.
      float dh = std::fabs(j.from.pos.y - j.to.pos.y);
      if (dh < 0.5f) Error(j.where, "the two ends are at the same height: a jump goes onto a platform or off it");
      if (Dist(a, b) > 3.5f) Error(j.where, "the two ends are " + Num(Dist(a, b)) + " apart; a jump spans at most 3.5");
      if (Dist(a, b) < 0.8f) Error(j.where, "the two ends are too close together (less than 0.8)");
    }
  }

  void CheckCatalogue() {
    // A table that was not loaded costs a warning, not an error, so a blueprint can be checked
    // without the catalogue.
    if (cat_.haveRoomTypes) {
      for (auto& r : bp_.rooms)
        if (std::find(cat_.roomTypes.begin(), cat_.roomTypes.end(), r.type) == cat_.roomTypes.end())
          Error(r.where + "/type", "room type " + std::to_string(r.type) + " has no row in Data/RoomMatchDatabase");
    } else {
      Warning("/rooms", "no Data/RoomMatchDatabase.json: room types not checked");
    }
    if (!cat_.haveMaps) {
      Warning("/mapName", "no Data/MapDatabase.json: point counts not checked against the map's row");
      // The count of free spots further down is skipped too, since it needs NumHider from the row.
      return;
    }
    const MapRow* row = nullptr;
    // The first row with the name wins if several share it.
    for (auto& m : cat_.maps)
      if (m.MapName == bp_.mapName) {
        row = &m;
        break;
      }
    if (!row) {
      Error("/mapName", "no row of Data/MapDatabase has the MapName \"" + bp_.mapName + "\"");
      return;
    }
    // A list that is not in the map counts as 0 points. The names passed in must be spelled as in
    // kPointLists.
    auto need = [&](const char* list, int n, const std::string& why) {
      auto it = bp_.points.find(list);
      int have = it == bp_.points.end() ? 0 : static_cast<int>(it->second.size());
      if (have < n)
        Error(std::string("/points/") + list, "needs at least " + std::to_string(n) + " points (" + why + "); has " + std::to_string(have));
    };
    need("SpawnSeekerPos", row->NumSeeker + 1, "NumSeeker " + std::to_string(row->NumSeeker) + " bots and the player seeker");
    need("StartSeekerPos", row->NumSeeker + 1, "NumSeeker " + std::to_string(row->NumSeeker) + " bots and the player seeker");
    need("SpawnHiderPos", row->NumHider, "NumHider " + std::to_string(row->NumHider));
    need("CollectItemSpawnPos", row->NumItemCollect, "NumItemCollect " + std::to_string(row->NumItemCollect));
    need("GateOpenPos", row->NumGate, "NumGate " + std::to_string(row->NumGate));
    if (row->NumHider < 7)
      Warning("/mapName", "NumHider " + std::to_string(row->NumHider) +
                              " of the map's row: the HUD opens at a random hider index up to 5, so fewer than 7 bots "
                              "sometimes open it only after the last hider");
    // The fullest a room gets is floor(2n/3) objects; what is left is free for hider bots,
    // who keep asking until some room has a free spot.
    int minFree = 0;
    for (auto& r : bp_.rooms) {
      int n = static_cast<int>(r.spots.size());
      // The integer division rounds down: 8 spots hold at most 16 / 3 = 5 objects and leave 3, 6
      // spots leave 2. Six rooms of 8 spots therefore leave 18.
      minFree += n - (2 * n) / 3;
    }
    // One spot more than there are bots is required: 18 free spots are enough for 17 bots but not
    // for 18.
    if (minFree <= row->NumHider)
      Error("/rooms", "at most " + std::to_string(minFree) + " spots stay free when the rooms are fullest, but " +
                          std::to_string(row->NumHider) + " hider bots need one each: add spots");
  }

  const Blueprint& bp_;
  const Catalogue& cat_;
  Report& report_;
};

}  // namespace

void Validate(const Blueprint& bp, const Catalogue& cat, Report& report) { Checker(bp, cat, report).Run(); }

// Two rooms with a common edge get one wall, not two on top of each other. The map is ordered by
// direction and then position, so horizontal walls come out first and equal input gives equal
// output.
std::vector<WallPiece> BuildWalls(const Blueprint& bp) {
  // Every room edge on its wall line; shared edges merge, doors cut openings.
  struct Key {
    bool vertical;
    long line;
    bool operator<(const Key& o) const { return vertical != o.vertical ? vertical < o.vertical : line < o.line; }
  };
  // Rounding to a thousandth puts edges that differ only by float noise on the same line: 4 and
  // 4.0001 both become 4000.
  auto key = [](bool v, float line) { return Key{v, std::lround(line * 1000.0f)}; };
  std::map<Key, std::pair<float, std::vector<std::pair<float, float>>>> lines;
  auto add = [&](bool v, float line, float lo, float hi) {
    auto& e = lines[key(v, line)];
    e.first = line;
    e.second.push_back({lo, hi});
  };
  for (auto& r : bp.rooms) {
    add(false, r.rect.z0, r.rect.x0, r.rect.x1);
    add(false, r.rect.z1, r.rect.x0, r.rect.x1);
    add(true, r.rect.x0, r.rect.z0, r.rect.z1);
    add(true, r.rect.x1, r.rect.z0, r.rect.z1);
  }
  std::vector<WallPiece> out;
  for (auto& [k, entry] : lines) {
    auto spans = entry.second;
    // The merge below looks only at the last span it kept, which works only if the spans come in
    // order of their start.
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<float, float>> merged;
    for (auto s : spans) {
      // Spans that touch or overlap become one: 0 to 4 and 4 to 9 give 0 to 9. A gap above a
      // thousandth starts a new piece.
      if (!merged.empty() && s.first <= merged.back().second + 1e-3f) merged.back().second = std::max(merged.back().second, s.second);
      else merged.push_back(s);
    }
    std::vector<std::pair<float, float>> cuts;
    for (auto& d : bp.doors)
      if (d.vertical == k.vertical && key(d.vertical, d.line).line == k.line) cuts.push_back({d.lo, d.hi});
    std::sort(cuts.begin(), cuts.end());
    for (auto span : merged) {
      float lo = span.first;
      bool loAtDoor = false;
      for (auto c : cuts) {
        // lo is the start of the wall still to be written. A span from 0 to 8 with a door from 2
        // to 3.4 gives 0 to 2, ending at a door, and 3.4 to 8, starting at one.
        if (c.second <= lo || c.first >= span.second) continue;
        if (c.first > lo + 1e-3f) out.push_back({k.vertical, entry.first, lo, c.first, loAtDoor, true});
        // max keeps lo from moving back when one cut lies inside an earlier one.
        lo = std::max(lo, c.second);
        loAtDoor = true;
      }
      // Writes what is left after the last door, or the whole span if it has none; nothing remains
      // when a door reaches the end.
      if (span.second > lo + 1e-3f) out.push_back({k.vertical, entry.first, lo, span.second, loAtDoor, false});
    }
  }
  return out;
}

}  // namespace mapbuilder
