/*
 * Loads a map's points and rooms, and picks rooms and hiding spots for the bots. Start hands the
 * map to the match controller, and SetupGame fills the rooms before the overview camera shows.
 * Spot queries carry a room id and a spot id: the room is looked up by its id and then answers for
 * its own spot. Random picks draw from the world's generator, so a change in the number or order
 * of draws changes what later draws give.
 */
#include "game/match/MapControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/characters/BaseCharacterControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

void MapControllerTolvik::Start() {
  if (auto* gm = GameManagerTolvik::Ins) gm->SetMap(this);
}

void MapControllerTolvik::OnDestroy() {
  // Clears the link only while it still points here, so a map that is destroyed after another has
  // registered does not unhook the newer one.
  if (auto* gm = GameManagerTolvik::Ins; gm && gm->CurMap() == this) gm->SetMap(nullptr);
}

void MapControllerTolvik::SetupGame() {
  for (auto* r : rooms) r->Setup();
  if (mapViewCam) mapViewCam->SetActive(true);
}

void MapControllerTolvik::StartGame() {
  if (mapViewCam) mapViewCam->SetActive(false);
}

RoomControllerTolvik* MapControllerTolvik::GetRoom(int roomId) const {
  for (auto* r : rooms)
    if (r->roomId == roomId) return r;
  return nullptr;
}

std::optional<BotHiderMoveData> MapControllerTolvik::GetRandomHiderBotPos() {
  // Drawing until a room answers would never end on a map whose spots are all taken; the
  // draws are the same, but once every room has been asked without an answer there is none.
  bool anyFree = false;
  // The loop below ends only because a room with entries in avalablePos also answers
  // GetRandomMoveToPos; keep the two in step.
  for (auto* r : rooms) anyFree = anyFree || !r->avalablePos.empty();
  if (!anyFree) return std::nullopt;
  while (true) {
    RoomControllerTolvik* r = rooms[static_cast<size_t>(world().random().Range(0, static_cast<int>(rooms.size())))];
    if (auto d = r->GetRandomMoveToPos()) return d;
  }
}

// A room id the map does not know counts as not available, so the bot does not head for it.
bool MapControllerTolvik::CheckPosStillAvalable(const BotHiderMoveData& moveData) const {
  auto* r = GetRoom(moveData.RoomId);
  return r && r->IsPosStillAvalable(moveData.PosId);
}

void MapControllerTolvik::SetPosAvalable(const BotHiderMoveData& moveData) {
  if (auto* r = GetRoom(moveData.RoomId)) r->SetPosAvalable(moveData.PosId);
}

void MapControllerTolvik::OnHiderBotReachPos(const BotHiderMoveData& moveData) {
  if (auto* r = GetRoom(moveData.RoomId)) r->OnCharacterGetToRandomPos(moveData.PosId);
}

// The -1 also stands for a missing match controller or player, and GetRandomTargetRoom compares it
// with room ids, so no room should use it as its id.
int MapControllerTolvik::PlayerRoomId() const {
  auto* gm = GameManagerTolvik::Ins;
  auto* player = gm ? gm->Player() : nullptr;
  return player && player->curInRoom ? player->curInRoom->roomId : -1;
}

RoomControllerTolvik* MapControllerTolvik::RandomRoom(int preRoomId) {
  // The only refused draw is the previous room when it holds nothing to strike. A map whose
  // every room is that room (a single empty room) has nothing else to offer: its refused
  // draw is taken after all, where drawing again would never end.
  while (true) {
    // Needs at least one room; GetRandomTargetRoom returns early on an empty list.
    RoomControllerTolvik* r = rooms[static_cast<size_t>(world().random().Range(0, static_cast<int>(rooms.size())))];
    // If the previous room is 2 and it has no target left, a draw of 2 is thrown away; with
    // targets left, room 2 may come up again at once.
    if (!(r->roomId == preRoomId && r->GetObjectPos().empty()) || rooms.size() == 1) return r;
  }
}

RoomControllerTolvik* MapControllerTolvik::GetRandomTargetRoom(Team curPlayerTeam, int preRoomId) {
  if (rooms.empty()) return nullptr;
  // With the player on the seekers' side there is no player hider to lean towards, so each room
  // has the same chance and the previous room is not looked at.
  if (curPlayerTeam == Team::Seeker)
    return rooms[static_cast<size_t>(world().random().Range(0, static_cast<int>(rooms.size())))];
  int playerRoom = PlayerRoomId();
  // A bot that has just searched the player's room gets a plain draw, without the extra 30 % pull
  // back to it.
  if (preRoomId == playerRoom) return RandomRoom(preRoomId);
  // With four rooms and none refused, the player's room comes up with 0.3 + 0.7 * 0.25 = 0.475,
  // since the plain draw below can pick it too.
  if (world().random().value() < 0.3f) return GetRoom(playerRoom);
  return RandomRoom(preRoomId);
}

namespace {
std::vector<eng::Transform*> Points(const eng::JsonNode& f, const char* key, eng::LoadContext& ctx) {
  std::vector<eng::Transform*> out;
  eng::JsonNode list = f[key];
  // A missing key gives an empty list; whether that is allowed is decided in Deserialize.
  if (list.IsNull()) return out;
  if (!list.IsArray()) list.Fail("a list of point object paths");
  for (size_t i = 0; i < list.size(); ++i) out.push_back(ctx.ResolveObject(list[i])->transform());
  return out;
}
}  // namespace

void MapControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  SpawnSeekerPos = Points(f, "SpawnSeekerPos", ctx);
  SpawnHiderPos = Points(f, "SpawnHiderPos", ctx);
  StartSeekerPos = Points(f, "StartSeekerPos", ctx);
  // This list and the next two may be empty, unlike the four spawn lists checked further down.
  ItemSpawnPos = Points(f, "ItemSpawnPos", ctx);
  CollectItemSpawnPos = Points(f, "CollectItemSpawnPos", ctx);
  GateOpenPos = Points(f, "GateOpenPos", ctx);
  SpawnPlayerHiderPos.clear();
  eng::JsonNode spawns = f["SpawnPlayerHiderPos"];
  if (!spawns.IsNull() && !spawns.IsArray()) spawns.Fail("a list of {\"SpawnPos\", \"StartRoom\"}");
  for (size_t i = 0; i < spawns.size(); ++i) {
    HiderPlayerSpawnData d;
    d.SpawnPos = ctx.ResolveObject(spawns[i]["SpawnPos"])->transform();
    d.StartRoom = ctx.ResolveComponent<RoomControllerTolvik>(spawns[i]["StartRoom"]);
    SpawnPlayerHiderPos.push_back(d);
  }
  // Spawning indexes these lists: a map without them cannot host a match, so it does not load.
  for (auto [key, empty] : {std::pair{"SpawnSeekerPos", SpawnSeekerPos.empty()}, std::pair{"SpawnHiderPos", SpawnHiderPos.empty()},
                            std::pair{"StartSeekerPos", StartSeekerPos.empty()},
                            std::pair{"SpawnPlayerHiderPos", SpawnPlayerHiderPos.empty()}})
    if (empty) f[key].Fail("at least one spawn point");
  if (f.Has("GateTeleportPos")) GateTeleportPos = ctx.ResolveObject(f["GateTeleportPos"])->transform();
  rooms.clear();
  eng::JsonNode list = f["rooms"];
  if (!list.IsNull() && !list.IsArray()) list.Fail("a list of room object paths");
  for (size_t i = 0; i < list.size(); ++i) rooms.push_back(ctx.ResolveComponent<RoomControllerTolvik>(list[i]));
  if (f.Has("startRoom")) startRoom = ctx.ResolveComponent<RoomControllerTolvik>(f["startRoom"]);
  if (f.Has("mapViewCam")) mapViewCam = ctx.ResolveObject(f["mapViewCam"]);
}
