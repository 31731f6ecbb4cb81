/*
 * Gives an object its catalogue look and keeps track of the room it is in. Trigger events only
 * maintain inRoomCollider, the list of room volumes the object is touching; while isPlaying is
 * set, Update lets CheckRoom pick the nearest of those rooms and move the object between room
 * lists. Setup seeds the list with the start room, then takes a pooled model and fits the collider
 * and shadow to it. TurnOffObject and LeaveMap both clear the room state and stop the tracking.
 */
#include "game/characters/BaseObjectControllerTolvik.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/characters/StaticModelControllerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"
#include "game/characters/VolumeOf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

// The key is the volume's instance id, as in OnVolumeEnter, so a start room listed by Setup is not
// added again when its trigger reports the same volume. Zero stands for no room.
int BaseObjectControllerTolvik::VolumeKey(RoomControllerTolvik* room) {
  return room ? room->Volume()->GetInstanceID() : 0;
}

void BaseObjectControllerTolvik::AddRoomVolume(int key, RoomControllerTolvik* room) {
  for (auto& e : inRoomCollider)
    if (e.first == key) return;
  inRoomCollider.emplace_back(key, room);
}

void BaseObjectControllerTolvik::Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom,
                                       const ModelParams&) {
  transform()->SetPosition(spawnPos);
  curInRoom = startRoom;
  curObjectId = modelId;
  // Position and room are set before the catalogue is consulted, so an unknown modelId still
  // leaves a placed object, just without a model.
  if (startRoom) AddRoomVolume(VolumeKey(startRoom), startRoom);

  auto* data = StaticDataManagerTolvik::Ins;
  // The negative check must precede the cast, since a negative id would turn into a huge size_t.
  if (!data || !data->ObjectData || modelId < 0 || static_cast<size_t>(modelId) >= data->ObjectData->Data.size()) {
    world().log().Error("BaseObject: no room object " + std::to_string(modelId) + " in the catalogue");
    return;
  }
  const StaticObjectDataTolvik& row = data->ObjectData->Data[static_cast<size_t>(modelId)];
  if (!PoolManagerTolvik::Ins) return;
  auto* model = PoolManagerTolvik::Ins->GetPoolObject<StaticModelControllerTolvik>(row.PoolId);
  if (!model) return;
  model->transform()->SetParent(transform(), false);
  model->transform()->SetLocalPosition(eng::Vector3::zero());
  model->transform()->SetLocalRotation(eng::Quaternion::identity());
  model->Setup({row.Mesh, row.Materials});
  objectModelController = model;
  FitToModel();
}

// Needs objectModelController to be set up with its mesh first; without a mesh the collider and
// shadow keep their present size.
void BaseObjectControllerTolvik::FitToModel() {
  // The hammer's rays and the ground shadow follow the shape of the object worn.
  if (!objectModelController || !objectModelController->meshFilter || !objectModelController->meshFilter->mesh) return;
  const eng::Bounds& b = objectModelController->meshFilter->mesh->bounds();
  if (auto* box = GetComponent<eng::BoxCollider>()) {
    box->set_center(b.center);
    box->set_size(b.size());
  }
  // The wider horizontal half decides, plus 15 percent: extents of 0.4 and 0.6 give a radius of
  // 0.69.
  if (auto* shadow = GetComponent<eng::BlobShadow>()) shadow->radius = std::max(b.extents.x, b.extents.z) * 1.15f;
}

void BaseObjectControllerTolvik::OnStartPlay() { isPlaying = true; }

void BaseObjectControllerTolvik::OnHit(bool) {}

void BaseObjectControllerTolvik::TurnOffObject() {
  PoolableObjectControllerTolvik::TurnOffObject();
  isPlaying = false;
  curInRoom = nullptr;
  if (objectModelController) {
    objectModelController->TurnOffObject();
    objectModelController = nullptr;
  }
  inRoomCollider.clear();
}

// Unlike TurnOffObject, this keeps the worn model and does not return the object to the pool.
void BaseObjectControllerTolvik::LeaveMap() {
  isPlaying = false;
  curInRoom = nullptr;
  inRoomCollider.clear();
}

void BaseObjectControllerTolvik::Update() {
  if (isPlaying) CheckRoom();
}

void BaseObjectControllerTolvik::OnTriggerEnter(eng::Collider* other) { OnVolumeEnter(VolumeOf(other)); }
void BaseObjectControllerTolvik::OnTriggerExit(eng::Collider* other) { OnVolumeExit(VolumeOf(other)); }

namespace {
// The room is looked for on the volume itself and then on its direct parent; a volume nested
// deeper yields no room and is ignored.
RoomControllerTolvik* RoomOfVolume(eng::Component* volume) {
  if (!volume || volume->gameObject()->layer() != BaseObjectControllerTolvik::RoomVolumeLayer) return nullptr;
  if (auto* r = volume->GetComponent<RoomControllerTolvik>()) return r;
  if (eng::Transform* p = volume->transform()->parent()) return p->GetComponent<RoomControllerTolvik>();
  return nullptr;
}
}  // namespace

void BaseObjectControllerTolvik::OnVolumeEnter(eng::Component* volume) {
  if (RoomControllerTolvik* room = RoomOfVolume(volume)) AddRoomVolume(volume->GetInstanceID(), room);
}

void BaseObjectControllerTolvik::OnVolumeExit(eng::Component* volume) {
  if (!RoomOfVolume(volume)) return;
  int key = volume->GetInstanceID();
  for (auto it = inRoomCollider.begin(); it != inRoomCollider.end(); ++it)
    if (it->first == key) {
      // Erasing invalidates the iterator, so the loop has to end here. AddRoomVolume keeps keys
      // unique, so there is no second entry to find.
      inRoomCollider.erase(it);
      return;
    }
}

// Overlapping volumes are settled by the distance to each room's own transform: at 4 and 6 units
// the first room wins. On a tie the volume listed earlier stays, because the comparison is strict.
void BaseObjectControllerTolvik::CheckRoom() {
  if (inRoomCollider.empty()) {
    if (curInRoom) {
      curInRoom->RemoveObject(this);
      curInRoom = nullptr;
    }
    return;
  }
  eng::Vector3 me = transform()->position();
  RoomControllerTolvik* nearest = nullptr;
  float best = 0;
  for (auto& [key, room] : inRoomCollider) {
    float d = eng::Vector3::Distance(room->transform()->position(), me);
    if (!nearest || d < best) {
      nearest = room;
      best = d;
    }
  }
  if (curInRoom == nearest) return;
  // The old room is left before the new one is joined, so the object is not listed in both.
  if (curInRoom) curInRoom->RemoveObject(this);
  curInRoom = nearest;
  nearest->AddObject(this);
}

void BaseObjectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("modelParent")) modelParent = ctx.ResolveObject(f["modelParent"])->transform();
}
