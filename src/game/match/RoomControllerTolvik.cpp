/*
 * Fills a room from the pool and keeps its two lists: who is inside and which spots are free.
 * Setup loads the match rates first, because CreateRandomItem reads them for each object it
 * places. Placing an object removes its spot from avalablePos, and what remains is offered to
 * hider bots through GetRandomMoveToPos. An offer reserves nothing; OnCharacterGetToRandomPos
 * takes the spot on arrival and SetPosAvalable gives it back.
 */
#include "game/match/RoomControllerTolvik.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/characters/BaseCharacterControllerTolvik.h"
#include "game/characters/IBaseSeekerControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/MatchHost.h"
#include "game/match/PoolManagerTolvik.h"

void RoomControllerTolvik::Setup() {
  // Only the records are dropped; the objects of an earlier match are not returned to the pool
  // here.
  inRoomCharacter.clear();
  objectMatchData.clear();
  bool found = false;
  if (auto* data = StaticDataManagerTolvik::Ins; data && data->RoomData)
    for (auto& row : data->RoomData->Data)
      if (row.RoomType == roomType) {
        objectMatchData = row.ObjectMatchValue;
        found = true;
        break;
      }
  // With objectMatchData left empty, the index checks further down fail for each object id and the
  // fallback rate applies.
  if (!found)
    world().log().Error("Room " + std::to_string(roomId) + " (" + roomName + "): no room-match row for room type " +
                        std::to_string(roomType) + "; its objects get the match rate 100");
  CreateRandomItem();
}

// For 10 spots the range is 2.5 to 5 in the seeker tutorial and 5 to about 6.67 otherwise.
// ObjectCount then rounds the draw to a whole number.
std::pair<float, float> RoomControllerTolvik::ObjectCountRange(int spots, bool seekerTutorial) {
  float n = static_cast<float>(spots);
  return seekerTutorial ? std::pair{n * 0.25f, n * 0.5f} : std::pair{n * 0.5f, 2.0f * n / 3.0f};
}

int RoomControllerTolvik::ObjectCount(float r, bool seekerTutorial) {
  // Rounding up gives a one-spot room its object in the tutorial (0.25 becomes 1), while rounding
  // down leaves it empty in other matches (0.6 becomes 0).
  return static_cast<int>(seekerTutorial ? std::ceil(r) : std::floor(r));
}

void RoomControllerTolvik::CreateRandomItem() {
  const int n = static_cast<int>(inRoomItemPos.size());
  avalablePos.clear();
  for (int i = 0; i < n; ++i) avalablePos.push_back(i);

  auto* profile = DynamicDataManagerTolvik::Ins;
  const bool seekerTutorial = profile && profile->TutorialStep() == TutorialSteps::SeekerMatch;
  auto [lo, hi] = ObjectCountRange(n, seekerTutorial);
  // Capped at the number of spots, since each object uses one up and the draw below needs a
  // non-empty free list.
  int count = std::min(ObjectCount(world().random().Range(lo, hi), seekerTutorial), n);

  auto* pool = PoolManagerTolvik::Ins;
  auto* data = StaticDataManagerTolvik::Ins;
  for (int k = 0; k < count; ++k) {
    auto* ob = pool ? pool->GetPoolObject<BaseObjectControllerTolvik>(PoolManagerTolvik::RoomObjectPoolId) : nullptr;
    if (!ob || !data) {
      world().log().Error("Room " + std::to_string(roomId) + ": no room object from the pool (kind 2); the room stays emptier");
      // The objects placed so far stay, and the spots not reached remain in avalablePos as free.
      return;
    }
    // The slot is a position in the free list, the spot is the id stored there. They part after
    // the first removal: once slot 3 of 0, 1, 2, 3, 4 is erased, slot 3 holds spot 4.
    int slot = world().random().Range(0, static_cast<int>(avalablePos.size()));
    int spot = avalablePos[static_cast<size_t>(slot)];
    int objectId = data->GetRandomObjectId();
    ob->Setup(objectId, inRoomItemPos[static_cast<size_t>(spot)]->position(), this, {});
    ob->OnStartPlay();
    InRoomObjectData entry;
    entry.ObjectController = ob;
    // The object id indexes the rates directly, so an id beyond the end of a short row gets the
    // fallback.
    entry.MatchRate = objectId >= 0 && static_cast<size_t>(objectId) < objectMatchData.size()
                          ? objectMatchData[static_cast<size_t>(objectId)]
                          : 100;
    inRoomCharacter.push_back(entry);
    // Erased by slot, not by spot id, and only after the object was placed, so a spot is never
    // used twice.
    avalablePos.erase(avalablePos.begin() + slot);
  }
}

void RoomControllerTolvik::AddObject(BaseObjectControllerTolvik* ob) {
  InRoomObjectData e;
  e.ObjectController = ob;
  // A null object gets id -1, which fails the range check and leaves the entry's default rate.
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

std::optional<BotHiderMoveData> RoomControllerTolvik::GetRandomMoveToPos() {
  if (avalablePos.empty()) return std::nullopt;
  int id = avalablePos[static_cast<size_t>(world().random().Range(0, static_cast<int>(avalablePos.size())))];
  BotHiderMoveData d;
  d.RoomId = roomId;
  d.PosId = id;
  d.Pos = inRoomItemPos[static_cast<size_t>(id)]->position();
  return d;
}

bool RoomControllerTolvik::IsPosStillAvalable(int id) const {
  // Bots can be offered the same spot, so one on its way can ask here whether another has arrived
  // first.
  return std::find(avalablePos.begin(), avalablePos.end(), id) != avalablePos.end();
}

void RoomControllerTolvik::OnCharacterGetToRandomPos(int posId) {
  auto it = std::find(avalablePos.begin(), avalablePos.end(), posId);
  // When two bots head for one spot, the second finds it gone and the call changes nothing.
  if (it != avalablePos.end()) avalablePos.erase(it);
}

// Call this only for a spot that is taken. An id listed twice would still count as free after one
// bot takes it, because only its first occurrence is erased.
void RoomControllerTolvik::SetPosAvalable(int id) { avalablePos.push_back(id); }

std::vector<eng::Vector3> RoomControllerTolvik::GetObjectPos() const {
  auto* gm = MatchHost::Ins;
  const BaseObjectControllerTolvik* player = gm ? gm->Player() : nullptr;
  const bool playerIsHider = gm && gm->CurPlayerTeam() == Team::Hider;
  std::vector<eng::Vector3> out;
  for (auto& e : inRoomCharacter) {
    BaseObjectControllerTolvik* ob = e.ObjectController;
    if (!ob) continue;
    // The player is judged by the current team and tested first; the others are judged by whether
    // they implement the seeker interface.
    if (player && ob == player) {
      if (!playerIsHider) continue;
    } else if (dynamic_cast<IBaseSeekerControllerTolvik*>(ob)) {
      continue;  // a seeker bot
    }
    out.push_back(ob->transform()->position());
  }
  return out;
}

void RoomControllerTolvik::UpdateMatchList(BaseObjectControllerTolvik*) {}

eng::Component* RoomControllerTolvik::Volume() const {
  if (auto* c = GetComponent<eng::Collider>()) return c;
  // The cast is needed because this const method hands out a mutable component.
  return const_cast<RoomControllerTolvik*>(this);
}

void RoomControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  roomId = f.GetInt("roomId", roomId);
  roomType = f.GetInt("roomType", roomType);
  roomName = f.GetString("roomName", roomName);
  inRoomItemPos.clear();
  eng::JsonNode spots = f["inRoomItemPos"];
  if (!spots.IsNull() && !spots.IsArray()) spots.Fail("a list of spot object paths");
  // The order in the data fixes the spot ids, so reordering the list renumbers the spots.
  for (size_t i = 0; i < spots.size(); ++i) inRoomItemPos.push_back(ctx.ResolveObject(spots[i])->transform());
}
