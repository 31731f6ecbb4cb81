#pragma once
// A room of a map: it carries the room's trigger volume (on the room-volume layer) and keeps
// the list of everything currently inside it. Room equality is identity.
//
// Only the contents list lives here so far; filling the room and its hiding spots come
// with the map code.
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/match/InRoomObjectData.h"

class RoomControllerTolvik : public eng::Behaviour {
 public:
  int roomId = 0;
  int roomType = 0;
  std::vector<InRoomObjectData> inRoomCharacter;
  std::vector<int> objectMatchData;

  // Appends an entry; its match rate is objectMatchData[CurObjectId] when the object wears
  // a catalogue look (100 otherwise, or when the table has no such entry).
  void AddObject(BaseObjectControllerTolvik* ob);
  // Removes the first entry of `ob`, if any.
  void RemoveObject(BaseObjectControllerTolvik* ob);
  bool Contains(const BaseObjectControllerTolvik* ob) const;

  // The component whose instance id keys this room's volume in the characters' overlap
  // maps: the trigger collider on the room's node once there is one, else the room itself.
  eng::Component* Volume() const;

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};
