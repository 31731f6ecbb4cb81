#pragma once
// A room of a map. It carries the room's trigger volume (on the room-volume layer), fills
// itself with random room objects at the start of every match, keeps the list of everything
// currently inside it (its objects and the characters that entered), and manages its free
// hiding spots, which hider bots take by walking to them. Room equality is identity.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/match/InRoomObjectData.h"
#include "game/match/MapRecords.h"

class RoomControllerTolvik : public eng::Behaviour {
 public:
  int roomId = 0;
  int roomType = 0;  // selects the room-match row
  std::string roomName;  // authored, for logs and tools
  std::vector<InRoomObjectData> inRoomCharacter;
  std::vector<eng::Transform*> inRoomItemPos;  // object spots; the index is the spot id
  std::vector<int> avalablePos;  // spot ids holding no object and not taken by a hider bot
  std::vector<int> objectMatchData;

  // Empties the contents, takes the match rates of the room type's row and fills the room.
  void Setup();
  // Fills the spots with random objects from the pool; the spots left over are free.
  void CreateRandomItem();
  // How many objects a room with `spots` spots gets when the random draw gives `r`
  // (r from ObjectCountRange); exposed for the tests of the two counting rules.
  static std::pair<float, float> ObjectCountRange(int spots, bool seekerTutorial);
  static int ObjectCount(float r, bool seekerTutorial);

  // Appends an entry; its match rate is objectMatchData[CurObjectId] when the object wears
  // a catalogue look, else 100.
  void AddObject(BaseObjectControllerTolvik* ob);
  // Removes the first entry of `ob` (by identity), if any.
  void RemoveObject(BaseObjectControllerTolvik* ob);
  bool Contains(const BaseObjectControllerTolvik* ob) const;

  // A random free spot, or none when every spot is taken. The spot stays free until a bot
  // reaches it.
  std::optional<BotHiderMoveData> GetRandomMoveToPos();
  bool IsPosStillAvalable(int id) const;
  // A bot reached spot `posId`: it is taken.
  void OnCharacterGetToRandomPos(int posId);
  // Spot `id` is free again (no duplicate check).
  void SetPosAvalable(int id);
  // Positions of what a seeker may strike here, in list order: everything but seeker bots,
  // and the player only when the player is a hider.
  std::vector<eng::Vector3> GetObjectPos() const;
  // A hider bot changed form; the match rates are not recomputed.
  void UpdateMatchList(BaseObjectControllerTolvik* ob);

  // The component whose instance id keys this room's volume in the characters' overlap
  // maps: the trigger collider on the room's node when there is one, else the room itself.
  eng::Component* Volume() const;

  // Fields: "roomId", "roomType", "roomName", "inRoomItemPos" (object paths of the spots).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
