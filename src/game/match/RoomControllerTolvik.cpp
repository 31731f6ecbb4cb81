#include "game/match/RoomControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "game/characters/BaseObjectControllerTolvik.h"

void RoomControllerTolvik::AddObject(BaseObjectControllerTolvik* ob) {
  InRoomObjectData e;
  e.ObjectController = ob;
  int id = ob ? ob->CurObjectId() : -1;
  if (id >= 0 && static_cast<size_t>(id) < objectMatchData.size()) e.MatchRate = objectMatchData[static_cast<size_t>(id)];
  inRoomCharacter.push_back(e);
}

void RoomControllerTolvik::RemoveObject(BaseObjectControllerTolvik* ob) {
  for (auto it = inRoomCharacter.begin(); it != inRoomCharacter.end(); ++it)
    if (it->ObjectController == ob) {
      inRoomCharacter.erase(it);
      return;
    }
}

bool RoomControllerTolvik::Contains(const BaseObjectControllerTolvik* ob) const {
  for (auto& e : inRoomCharacter)
    if (e.ObjectController == ob) return true;
  return false;
}

eng::Component* RoomControllerTolvik::Volume() const { return const_cast<RoomControllerTolvik*>(this); }

void RoomControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  roomId = f.GetInt("roomId", roomId);
  roomType = f.GetInt("roomType", roomType);
}
