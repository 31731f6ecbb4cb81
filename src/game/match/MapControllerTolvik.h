#pragma once
// The map of a map scene: its authored points (spawn and start points, pickup, collectible
// and gate points, the gate exit point), its rooms and start room, and the overview camera
// shown while a match is set up. It answers the room queries of the bots and registers
// itself with the match controller on its first frame.
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/characters/Team.h"
#include "game/match/MapRecords.h"

namespace eng {
class GameObject;
}
class RoomControllerTolvik;

class MapControllerTolvik : public eng::Behaviour {
 public:
  std::vector<eng::Transform*> SpawnSeekerPos;
  std::vector<eng::Transform*> SpawnHiderPos;
  std::vector<eng::Transform*> StartSeekerPos;
  std::vector<eng::Transform*> ItemSpawnPos;
  std::vector<eng::Transform*> CollectItemSpawnPos;
  std::vector<eng::Transform*> GateOpenPos;
  std::vector<HiderPlayerSpawnData> SpawnPlayerHiderPos;
  eng::Transform* GateTeleportPos = nullptr;
  std::vector<RoomControllerTolvik*> rooms;
  RoomControllerTolvik* startRoom = nullptr;
  eng::GameObject* mapViewCam = nullptr;

  // Fills every room (in list order), then shows the overview camera.
  void SetupGame();
  // Hides the overview camera.
  void StartGame();
  RoomControllerTolvik* GetStartRoom() const { return startRoom; }
  // The first room with that id, or null.
  RoomControllerTolvik* GetRoom(int roomId) const;
  // A free spot of a room drawn at random, drawing again until a room has one. None when no
  // room of the map has a free spot (the bot then asks again later).
  std::optional<BotHiderMoveData> GetRandomHiderBotPos();
  bool CheckPosStillAvalable(const BotHiderMoveData& moveData) const;
  void SetPosAvalable(const BotHiderMoveData& moveData);
  void OnHiderBotReachPos(const BotHiderMoveData& moveData);
  // The room a seeker bot searches next; null only when the player hider is in no room and
  // the 30 % draw picked the player's room.
  RoomControllerTolvik* GetRandomTargetRoom(Team curPlayerTeam, int preRoomId);
  // The room id the player is in (-1 outside every room); what GetRandomTargetRoom leans to.
  int PlayerRoomId() const;

  void Start() override;
  void OnDestroy() override;
  // Fields: the point lists as lists of object paths, "SpawnPlayerHiderPos" as a list of
  // {"SpawnPos": path, "StartRoom": path}, "GateTeleportPos", "rooms", "startRoom",
  // "mapViewCam".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  RoomControllerTolvik* RandomRoom(int preRoomId);
};
