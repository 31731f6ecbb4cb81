// Writing the scene file of a checked blueprint.
//
// Scene layout (object paths are what MapControllerTolvik's fields refer to):
//   Map<Name>                         MapControllerTolvik, NavMeshSurface (build settings)
//     Sun                             directional light
//     Ground                          the yard's floor (walkable)
//     Floors/<room>                   one floor slab per room (walkable)
//     Walls/Wall<i>                   layer "MapCollider", solid, navmesh obstacle
//     Platforms/Platform<i>           raised walkable boxes, reached by the jumps
//     Props/<mesh><i>                 fixed furniture, solid, navmesh obstacle
//     Rooms/Room<id>                  layer 7: RoomControllerTolvik + trigger volume
//       Spot<i>                       the room's object spots (inRoomItemPos)
//     Points/<list>/<i>               the point lists
//     PlayerHiderSpawns/<i>           SpawnPlayerHiderPos
//     GateExit                        GateTeleportPos
//     Jumps/Jump<i>/{Start,End}       off-mesh links
//     OverviewCamera                  mapViewCam (inactive until a match is set up)
#include <cmath>

#include <nlohmann/json.hpp>

#include "Blueprint.h"

namespace mapbuilder {

using ojson = nlohmann::ordered_json;

namespace {

constexpr int kRoomVolumeLayer = 7;
const char* const kSightBlockLayer = "MapCollider";

ojson V3(float x, float y, float z) { return ojson::array({x, y, z}); }
ojson V3(Vec3 v) { return V3(v.x, v.y, v.z); }

ojson Obj(const std::string& name, Vec3 pos) {
  ojson o;
  o["name"] = name;
  o["position"] = V3(pos);
  return o;
}

// The physics and navigation markers the host reads from scene objects.
ojson BoxCollider(Vec3 center, Vec3 size, bool trigger) {
  ojson c;
  c["type"] = "BoxCollider";
  c["center"] = V3(center);
  c["size"] = V3(size);
  if (trigger) c["isTrigger"] = true;
  return c;
}
ojson NavSource(bool walkable) {
  ojson c;
  c["type"] = "NavMeshSource";
  c["area"] = walkable ? "Walkable" : "Not Walkable";
  return c;
}
ojson Renderer(const std::string& mesh, const std::string& material, const std::string& color) {
  ojson c;
  c["type"] = "MeshRenderer";
  c["mesh"] = mesh;
  c["material"] = material;
  if (!color.empty()) c["color"] = color;
  return c;
}

// A solid box: drawn as the unit box scaled to size, centred at `centre`.
ojson Slab(const std::string& name, Vec3 centre, Vec3 size, const std::string& material, const std::string& color,
           bool walkable) {
  ojson o = Obj(name, centre);
  o["scale"] = V3(size);
  o["components"] = ojson::array({Renderer("box", material, color), BoxCollider({0, 0, 0}, {1, 1, 1}, false), NavSource(walkable)});
  return o;
}

// Euler angles (degrees, x pitch down, y yaw) that turn +Z toward `to` from `from`.
Vec3 LookEuler(Vec3 from, Vec3 to) {
  float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  float yaw = std::atan2(dx, dz) * 57.29578f;
  float pitch = std::atan2(-dy, std::hypot(dx, dz)) * 57.29578f;
  return {pitch, yaw, 0};
}

std::string Path(const Blueprint& bp, const std::string& rest) { return "Map" + bp.name + "/" + rest; }

std::string RoomObjectName(const Room& r) { return "Room" + std::to_string(r.id); }

}  // namespace

std::string WriteScene(const Blueprint& bp) {
  ojson root = Obj("Map" + bp.name, {0, 0, 0});
  ojson children = ojson::array();

  ojson sun = Obj("Sun", {0, 12, 0});
  sun["rotation"] = V3(bp.sunRotation);
  sun["components"] = ojson::array({{{"type", "Light"}, {"color", bp.sunColor}, {"intensity", bp.sunIntensity}}});
  children.push_back(sun);

  if (bp.yard) {
    const Rect& y = *bp.yard;
    Vec2 c = y.centre();
    children.push_back(Slab("Ground", {c.x, -0.07f, c.z}, {y.width(), 0.1f, y.depth()}, "Materials/Ground", bp.groundColor, true));
  }

  ojson floors = Obj("Floors", {0, 0, 0});
  floors["children"] = ojson::array();
  for (auto& r : bp.rooms) {
    Vec2 c = r.rect.centre();
    floors["children"].push_back(
        Slab("Floor" + std::to_string(r.id), {c.x, -0.05f, c.z}, {r.rect.width(), 0.1f, r.rect.depth()}, "Materials/Floor", r.floorColor, true));
  }
  children.push_back(floors);

  ojson walls = Obj("Walls", {0, 0, 0});
  walls["children"] = ojson::array();
  int wi = 0;
  const float t = bp.wallThickness, h = bp.wallHeight;
  for (auto& w : BuildWalls(bp)) {
    // Wall ends reach half a thickness past their line's end to close the corners; ends at
    // a door stay put so the opening keeps its full width.
    float lo = w.loAtDoor ? w.lo : w.lo - t / 2, hi = w.hiAtDoor ? w.hi : w.hi + t / 2;
    float mid = (lo + hi) * 0.5f, len = hi - lo;
    Vec3 centre = w.vertical ? Vec3{w.line, h / 2, mid} : Vec3{mid, h / 2, w.line};
    Vec3 size = w.vertical ? Vec3{t, h, len} : Vec3{len, h, t};
    ojson o = Slab("Wall" + std::to_string(wi++), centre, size, "Materials/Wall", bp.wallColor, false);
    o["layer"] = kSightBlockLayer;
    walls["children"].push_back(o);
  }
  children.push_back(walls);

  ojson platforms = Obj("Platforms", {0, 0, 0});
  platforms["children"] = ojson::array();
  ojson props = Obj("Props", {0, 0, 0});
  props["children"] = ojson::array();
  int pi = 0, qi = 0;
  for (auto& r : bp.rooms) {
    for (auto& pl : r.platforms) {
      Vec2 c = pl.rect.centre();
      ojson o = Slab("Platform" + std::to_string(pi++), {c.x, pl.height / 2, c.z}, {pl.rect.width(), pl.height, pl.rect.depth()},
                     "Materials/Floor", pl.color, true);
      o["layer"] = kSightBlockLayer;
      platforms["children"].push_back(o);
    }
    for (auto& p : r.props) {
      std::string base = p.mesh.substr(p.mesh.find_last_of('/') + 1);
      ojson o = Obj(base + std::to_string(qi++), {p.at.x, 0, p.at.z});
      o["rotation"] = V3(0, p.yaw, 0);
      // Tall furniture blocks a seeker's sight like a wall; low furniture does not.
      if (p.size.y >= 1.2f) o["layer"] = kSightBlockLayer;
      o["components"] = ojson::array({Renderer(p.mesh, "Materials/Furniture", p.color),
                                      BoxCollider({0, p.size.y / 2, 0}, p.size, false), NavSource(false)});
      props["children"].push_back(o);
    }
  }
  children.push_back(platforms);
  children.push_back(props);

  ojson rooms = Obj("Rooms", {0, 0, 0});
  rooms["children"] = ojson::array();
  ojson roomPaths = ojson::array();
  for (auto& r : bp.rooms) {
    Vec2 c = r.rect.centre();
    std::string name = RoomObjectName(r);
    ojson o = Obj(name, {c.x, 0, c.z});
    o["layer"] = kRoomVolumeLayer;
    ojson spotPaths = ojson::array();
    o["children"] = ojson::array();
    for (size_t i = 0; i < r.spots.size(); ++i) {
      std::string sn = "Spot" + std::to_string(i);
      o["children"].push_back(Obj(sn, {r.spots[i].x - c.x, 0, r.spots[i].z - c.z}));
      spotPaths.push_back(Path(bp, "Rooms/" + name + "/" + sn));
    }
    ojson rc;
    rc["type"] = "RoomControllerTolvik";
    rc["roomId"] = r.id;
    rc["roomType"] = r.type;
    rc["roomName"] = r.name;
    rc["inRoomItemPos"] = spotPaths;
    o["components"] = ojson::array({rc, BoxCollider({0, h / 2, 0}, {r.rect.width(), h, r.rect.depth()}, true)});
    rooms["children"].push_back(o);
    roomPaths.push_back(Path(bp, "Rooms/" + name));
  }
  children.push_back(rooms);

  ojson mc;
  mc["type"] = "MapControllerTolvik";
  ojson points = Obj("Points", {0, 0, 0});
  points["children"] = ojson::array();
  for (const std::string& list : kPointLists) {
    ojson group = Obj(list, {0, 0, 0});
    group["children"] = ojson::array();
    ojson paths = ojson::array();
    auto it = bp.points.find(list);
    if (it != bp.points.end())
      for (size_t i = 0; i < it->second.size(); ++i) {
        group["children"].push_back(Obj(std::to_string(i), it->second[i].pos));
        paths.push_back(Path(bp, "Points/" + list + "/" + std::to_string(i)));
      }
    points["children"].push_back(group);
    mc[list] = paths;
  }
  children.push_back(points);

  ojson spawns = Obj("PlayerHiderSpawns", {0, 0, 0});
  spawns["children"] = ojson::array();
  ojson spawnData = ojson::array();
  for (size_t i = 0; i < bp.playerHiderSpawns.size(); ++i) {
    const Point& p = bp.playerHiderSpawns[i];
    spawns["children"].push_back(Obj(std::to_string(i), p.pos));
    spawnData.push_back({{"SpawnPos", Path(bp, "PlayerHiderSpawns/" + std::to_string(i))},
                         {"StartRoom", Path(bp, "Rooms/" + RoomObjectName(*bp.FindRoom(p.room)))}});
  }
  children.push_back(spawns);
  mc["SpawnPlayerHiderPos"] = spawnData;

  children.push_back(Obj("GateExit", bp.gateExit.pos));
  mc["GateTeleportPos"] = Path(bp, "GateExit");
  mc["rooms"] = roomPaths;
  mc["startRoom"] = Path(bp, "Rooms/" + RoomObjectName(*bp.FindRoom(bp.startRoom)));

  ojson jumps = Obj("Jumps", {0, 0, 0});
  jumps["children"] = ojson::array();
  for (size_t i = 0; i < bp.jumps.size(); ++i) {
    std::string jn = "Jump" + std::to_string(i);
    ojson o = Obj(jn, {0, 0, 0});
    o["children"] = ojson::array({Obj("Start", bp.jumps[i].from.pos), Obj("End", bp.jumps[i].to.pos)});
    ojson link;
    link["type"] = "OffMeshLink";
    link["start"] = Path(bp, "Jumps/" + jn + "/Start");
    link["end"] = Path(bp, "Jumps/" + jn + "/End");
    link["bidirectional"] = true;
    o["components"] = ojson::array({link});
    jumps["children"].push_back(o);
  }
  children.push_back(jumps);

  ojson cam = Obj("OverviewCamera", bp.overview.position);
  cam["active"] = false;
  cam["rotation"] = V3(LookEuler(bp.overview.position, bp.overview.lookAt));
  cam["components"] = ojson::array({{{"type", "VirtualCamera"}, {"priority", 100}, {"fieldOfView", bp.overview.fov},
                                     {"followDamping", 0}}});
  children.push_back(cam);
  mc["mapViewCam"] = Path(bp, "OverviewCamera");

  // Navmesh cells of 0.15: doors (1.4 wide, less two agent radii) stay four cells wide.
  ojson surface;
  surface["type"] = "NavMeshSurface";
  surface["cellSize"] = 0.15;
  surface["agentClimb"] = 0.3;
  root["components"] = ojson::array({mc, surface});
  root["children"] = children;
  ojson scene;
  scene["_generated"] = "by tools/mapbuilder from content/Maps/" + bp.name + ".json; edit the blueprint, not this file";
  scene["objects"] = ojson::array({root});
  return scene.dump(1) + "\n";
}

}  // namespace mapbuilder
